#pragma once
#include <QString>
#include <QWidget>

class QLabel;

namespace xq {

// The print screen's invitation to take the photos home: the QR code of
// the shown set's page, with "扫码带走照片" under it. It stays hidden while
// no share server runs, and for a set that cannot be shared (no token could
// be stored, or its sharing time is over); the log says which.
class ShareCode : public QWidget {
    Q_OBJECT
public:
    explicit ShareCode(QWidget *parent);

    // Shows the code of the set in `setPath` (its token is made the first
    // time); an empty path hides the code.
    void showSet(const QString &setPath);

    // The address the code shows; empty while hidden.
    QString url() const { return url_; }

private:
    void hideCode(const QString &why);

    QLabel *code_;
    QLabel *caption_;
    QString url_;
};

} // namespace xq
