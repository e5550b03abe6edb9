#include "sizerunfill.h"

namespace SizeRunFill {

std::expected<Filled, TooLarge> fill(const SizeRun &run, int cartons, const ArticleSizes &sizes)
{
    Filled filled;
    for (std::size_t position = 0; position < filled.quantities.size(); ++position) {
        const int perCarton = run.quantities.at(position);
        if (perCarton <= 0)
            continue;
        if (!sizes.available.at(position)) {
            // A size the set lacks has no label of its own: its position names it.
            const QString label = sizes.labels.at(position);
            filled.skipped << (label.isEmpty() ? QString::number(position + 1) : label);
            continue;
        }
        const qint64 quantity = qint64(perCarton) * cartons;
        if (quantity > largestQuantity)
            return std::unexpected(TooLarge{sizes.labels.at(position), quantity});
        filled.quantities[position] = int(quantity);
    }
    return filled;
}

} // namespace SizeRunFill
