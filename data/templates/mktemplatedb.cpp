// Builds the shipped template database from SQL scripts:
//   mktemplatedb OUTPUT SCRIPT...
// The scripts run in order on a new file beside OUTPUT, which then replaces
// OUTPUT in one rename, so an interrupted build never leaves a partial file.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int fail(const std::string &message)
{
    std::fprintf(stderr, "mktemplatedb: %s\n", message.c_str());
    return 1;
}

bool readFile(const char *path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return bool(in);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: mktemplatedb OUTPUT SCRIPT...\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    const std::filesystem::path temporary = output.string() + ".tmp";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);

    sqlite3 *db = nullptr;
    if (sqlite3_open(temporary.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return fail("cannot create " + temporary.string());
    }
    for (int i = 2; i < argc; ++i) {
        std::string script;
        char *error = nullptr;
        if (!readFile(argv[i], script)) {
            sqlite3_close(db);
            return fail(std::string("cannot read ") + argv[i]);
        }
        if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = std::string(argv[i]) + ": " + (error ? error : "failed");
            sqlite3_free(error);
            sqlite3_close(db);
            std::filesystem::remove(temporary, ignored);
            return fail(message);
        }
    }
    if (sqlite3_close(db) != SQLITE_OK)
        return fail("cannot finish " + temporary.string());
    std::error_code renameError;
    std::filesystem::rename(temporary, output, renameError);
    if (renameError)
        return fail("cannot rename to " + output.string() + ": " + renameError.message());
    return 0;
}
