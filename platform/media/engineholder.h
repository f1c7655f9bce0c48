#pragma once
// How every control owns its mpv engine: none until `use` makes it (or `takeFrom` takes one made ahead
// elsewhere), then that one, freed with the holder or by `reset`. The engine is a child of the holder's
// parent, or of the application when none is given (or the parent is gone), so that an engine nobody
// freed goes before the process ends; the holder never points at an engine that is gone. `wire`
// connects each engine the holder gets to its control.
#include "platform/media/mpvengine.h"

#include <QPointer>
#include <functional>

class EngineHolder {
public:
    using Wire = std::function<void(MpvEngine&)>;
    explicit EngineHolder(QObject* parent = nullptr, Wire wire = {});
    ~EngineHolder() { reset(); }
    EngineHolder(const EngineHolder&) = delete;
    EngineHolder& operator=(const EngineHolder&) = delete;

    MpvEngine* get() const { return engine_; }  // nullptr until first use
    explicit operator bool() const { return !engine_.isNull(); }
    MpvEngine* operator->() const { return engine_; }
    MpvEngine& use();
    // Takes the engine `other` holds as its own; false when it holds none.
    bool takeFrom(EngineHolder& other);
    void reset() { delete engine_.data(); }

private:
    void own(MpvEngine* engine);

    QPointer<MpvEngine> engine_;
    QPointer<QObject> parent_;
    Wire wire_;
};
