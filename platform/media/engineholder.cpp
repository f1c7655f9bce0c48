/*
 * Each holder gets its engine lazily through use or moves it over with takeFrom, and both paths go
 * through own, so every engine is parented and wired the same way.
 */
#include "platform/media/engineholder.h"

#include <QCoreApplication>
#include <utility>

EngineHolder::EngineHolder(QObject* parent, Wire wire) : parent_(parent), wire_(std::move(wire)) {}

MpvEngine& EngineHolder::use()
{
    if (!engine_)
        own(new MpvEngine);
    return *engine_;
}

bool EngineHolder::takeFrom(EngineHolder& other)
{
    if (!other.engine_ || &other == this)
        return false;
    // Frees the engine this holder had before taking the other's; the self check above keeps it
    // from freeing the one it is about to take.
    reset();
    own(std::exchange(other.engine_, nullptr));
    return true;
}

void EngineHolder::own(MpvEngine* engine)
{
    engine->setParent(parent_ ? parent_ : QCoreApplication::instance());
    engine_ = engine;
    if (wire_)
        wire_(*engine);
}
