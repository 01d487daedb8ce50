#pragma once

#include <QObject>
#include <QPointer>

// Moves a view model over to another store: the old store's signals stop reaching it and the new
// store's `changed` calls `refresh`. False when the model already follows `store`.
template <class Model, class Store, class Signal, class Slot>
bool followStore(Model *model, QPointer<Store> &current, Store *store, Signal changed, Slot refresh)
{
    if (current == store)
        return false;
    if (current)
        QObject::disconnect(current, nullptr, model, nullptr);
    current = store;
    if (current)
        QObject::connect(current.data(), changed, model, refresh);
    return true;
}
