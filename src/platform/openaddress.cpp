/*
 * Opens an address with the desktop's handler, except in kiosk mode, where it only logs the
 * address and returns false.
 */
#include "platform/openaddress.h"

#include "platform/kiosk.h"
#include "platform/log.h"

#include <QDesktopServices>
#include <QUrl>

namespace xq {

bool openAddress(const QUrl &address)
{
    if (kioskMode()) {
        logWarning(QStringLiteral("kiosk mode: %1 not opened").arg(address.toDisplayString()));
        return false;
    }
    return QDesktopServices::openUrl(address);
}

} // namespace xq
