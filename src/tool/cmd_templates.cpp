/*
 * Registers the "templates" subcommand. It can first switch to a program folder, then reads every
 * template id from the mb table. For each id it queries that template's ps_no and its ps rows, and
 * prints one line per template to standard output. More than one argument prints the usage line. A
 * null query result stops the listing with the query's status and exit status 1.
 */
#include "tool/commands.h"

#include "platform/paths.h"
#include "templates/templatedb.h"

#include <QTextStream>

namespace xq::tool {
namespace {

// Declared ahead so kTemplates can hold its address while the body passes kTemplates to usage().
int listTemplates(const QStringList &args);

const Command kTemplates{"templates", "templates [PROGRAM_FOLDER]", listTemplates};

// One line per template: id, slot count, then each slot as left,top,width,height
// in canvas pixels, in slot order.
int listTemplates(const QStringList &args)
{
    if (args.size() > 1)
        return usage(kTemplates);
    // The database is always the one of the program folder.
    if (!args.isEmpty() && !useProgramFolder(args.first()))
        return fail(QStringLiteral("not a folder: ") + args.first());
    QString status;
    const RecordSetPtr ids = RunSql(QStringLiteral("select mb_id from mb"), status);
    if (!ids)
        return fail(programFile(QStringLiteral("dttMB.dat")) + QStringLiteral(": ") + status);

    QTextStream out(stdout);
    for (ids->moveFirst(); !ids->eof(); ids->moveNext()) {
        // The id goes into the next two queries as plain digits, for example "select * from ps
        // where mb_id = 7".
        const QString id = QString::number(ids->field(0).toLongLong());
        const RecordSetPtr count = RunSql(QStringLiteral("select ps_no from mb where mb_id = ") + id, status);
        const RecordSetPtr slotRows = RunSql(QStringLiteral("select * from ps where mb_id = ") + id, status);
        // A failure here exits after earlier templates' lines have already been written.
        if (!count || !slotRows)
            return fail(QStringLiteral("template ") + id + QStringLiteral(": ") + status);
        // The count is mb's ps_no, printed as stored whatever number of ps rows follows, e.g. "7 2
        // 0,0,100,150 100,0,100,150".
        out << id << ' ' << count->field(0).toLongLong();
        for (slotRows->moveFirst(); !slotRows->eof(); slotRows->moveNext())
            out << ' ' << slotRows->field(1).toLongLong() << ',' << slotRows->field(2).toLongLong() << ','
                << slotRows->field(3).toLongLong() << ',' << slotRows->field(4).toLongLong();
        out << '\n';
    }
    return 0;
}

} // namespace

std::vector<Command> templateCommands()
{
    return {kTemplates};
}

} // namespace xq::tool
