#include "storeddate.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    // A day number read back gives the same day; its stored text is eight digits.
    const QDate stored = StoredDate::NumeroInData(text);
    if (stored.isValid()) {
        const QString again = StoredDate::DataInNumero(stored);
        if (again.size() != 8 || StoredDate::NumeroInData(again) != stored)
            __builtin_trap();
    }
    // A typed date that parses shows as a text that parses to the same day.
    const QDate shown = StoredDate::parseShown(text);
    if (shown.isValid() && StoredDate::parseShown(StoredDate::formatShown(shown)) != shown)
        __builtin_trap();
    return 0;
}
