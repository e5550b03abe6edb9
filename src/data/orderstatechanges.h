#pragma once

#include "orderstore.h"

#include <QString>
#include <expected>

// The archive's changes of an order's state, and its deletion. The archive decides on the
// state its list shows, but another writer (a transmission from the command line, a second
// copy of the program) may have changed or removed the order since the list was read. So
// each change names the state it was decided on and is written only while that state is
// still the stored one, checked by the write itself inside its transaction. Otherwise
// nothing is written: StateChanged when the order now stands in another state, NotFound
// when it is gone.
class OrderStateChanges final {
public:
    explicit OrderStateChanges(QString ordiniPath);

    std::expected<void, OrderStoreError> setState(const QString &number, OrderState listed,
                                                  OrderState newState) const;
    // Removes header, lines and notes together; missing lines or notes are fine.
    std::expected<void, OrderStoreError> deleteOrder(const QString &number,
                                                     OrderState listed) const;

private:
    QString m_path;
};
