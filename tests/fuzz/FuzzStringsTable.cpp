// A strings table as read from a Localizable.strings file, and each of its values used as the
// format of a text with every kind of argument.
#include "FuzzEnvironment.h"
#include "support/LocalizedFormat.h"
#include "support/StringsTable.h"

#include <QLocale>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const StringsTable table = StringsTable::parse(FuzzEnvironment::bytes(data, size));
    const QList<LocalizedArgument> arguments = {QStringLiteral("Text"), 42, 2.5,
                                                QStringLiteral("%@ %d")};
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const QString &key : table.keys())
        formatLocalized(table.value(key).value_or(QString()), arguments, german);
    return 0;
}
