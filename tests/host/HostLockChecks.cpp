/*
 * Plays a host that loads preset files while holding a lock its own restartComponent needs as
 * well. The check builds component and controller from the factory, connects them and gives the
 * controller a LockingHandler. For each factory preset it takes the HostLock, loads the file, lets
 * go, and then runs messages until the handler has recorded a notice of changed values. A
 * restartComponent made by the loading thread during the load finds the lock already its own,
 * which HostLock reports instead of blocking; one that comes later takes it and records the values
 * it reads.
 */
#include "HostLockChecks.h"

#include "plugin/FactoryPresets.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/vstpresetfile.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace
{
using namespace Steinberg;
using namespace std::chrono_literals;

// Far longer than anything here takes: reaching one is a failure, never a hang.
constexpr auto hangTimeout = 60s;
constexpr auto noticeTimeout = 10s;

// The host's lock: one its holder cannot take again, as the host's that froze. It checks for that
// as an error-checking mutex does, so that the deadlock is reported instead of waited out.
class HostLock
{
public:
    enum class Taken
    {
        yes,
        byThisThreadAlready, // a host waits here for ever
        notInTime
    };

    // m guards just held and owner and is not kept while the host's lock is held; that is what
    // lets a second attempt by the holder get in and be recognised. Another thread waits for
    // unlock, at most hangTimeout. owner counts only while held is true, so unlock can leave it
    // stale.
    Taken lock()
    {
        std::unique_lock<std::mutex> guard{m};
        if (held && owner == std::this_thread::get_id())
            return Taken::byThisThreadAlready;
        if (!released.wait_for (guard, hangTimeout, [this] { return !held; }))
            return Taken::notInTime;
        held = true;
        owner = std::this_thread::get_id();
        return Taken::yes;
    }

    void unlock()
    {
        {
            const std::lock_guard<std::mutex> guard{m};
            held = false;
        }
        released.notify_all();
    }

private:
    std::mutex m;
    std::condition_variable released;
    bool held = false;
    std::thread::id owner;
};

using Values = std::array<double, numParameters>; // normalised, in parameterTable order

// The host's side: restartComponent takes the host's lock, then reads every value back from the
// controller.
class LockingHandler : public Vst::IComponentHandler
{
public:
    LockingHandler (HostLock& hostLockIn, Vst::IEditController& controllerIn)
        : hostLock (hostLockIn), controller (controllerIn)
    {
    }

    struct Notice
    {
        int32 flags = 0;
        Values values{};
    };

    // May come from another thread than the test's, hence m around the records. A failure to take
    // the host's lock is kept for tookTheLock, and no notice is added.
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        if (const auto taken = hostLock.lock(); taken != HostLock::Taken::yes)
        {
            const std::lock_guard<std::mutex> guard{m};
            failedTaking = taken;
            return kResultFalse;
        }

        Notice notice{flags, {}};
        // Relies on the controller listing its first numParameters parameters in parameterTable
        // order; later ones are not read.
        for (size_t i = 0; i < numParameters; ++i)
        {
            Vst::ParameterInfo info{};
            controller.getParameterInfo ((int32)i, info);
            notice.values[i] = controller.getParamNormalized (info.id);
        }
        hostLock.unlock();

        // m is taken after the reads, so the calls into the controller run without it.
        const std::lock_guard<std::mutex> guard{m};
        notices.push_back (notice);
        return kResultOk;
    }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }

    // Lives on the test's stack, longer than the controller holds it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    // Hands out the pointer without counting, since release() deletes nothing.
    tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (wanted, FUnknown::iid) ||
            FUnknownPrivate::iidEqual (wanted, Vst::IComponentHandler::iid))
        {
            *obj = static_cast<Vst::IComponentHandler*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }

    // Forgets what came before.
    void clear()
    {
        const std::lock_guard<std::mutex> guard{m};
        notices.clear();
        failedTaking = HostLock::Taken::yes;
    }

    // Whether every restartComponent so far took the host's lock.
    HostLock::Taken tookTheLock()
    {
        const std::lock_guard<std::mutex> guard{m};
        return failedTaking;
    }

    // The first notice of new values, letting the module's messages run meanwhile.
    std::optional<Notice> waitForValuesChanged (void (*letMessagesRun) (int milliseconds))
    {
        // Polls in steps of 10 ms up to noticeTimeout. Notices without the kParamValuesChanged bit
        // are passed over; an empty result means that none with it came in time.
        const auto end = std::chrono::steady_clock::now() + noticeTimeout;
        while (std::chrono::steady_clock::now() < end)
        {
            {
                const std::lock_guard<std::mutex> guard{m};
                for (const auto& notice : notices)
                    if ((notice.flags & Vst::kParamValuesChanged) != 0)
                        return notice;
            }
            // The guard must be gone by now: the messages may call restartComponent on this same
            // thread, which takes m, and a std::mutex can't be taken twice.
            letMessagesRun (10);
        }
        return std::nullopt;
    }

private:
    HostLock& hostLock;
    Vst::IEditController& controller;
    std::mutex m;
    std::vector<Notice> notices;
    // yes stands for no failure so far; otherwise this is the latest failure.
    HostLock::Taken failedTaking = HostLock::Taken::yes;
};

// VST3 objects are reference-counted, so an Owned gives its reference back with release() where a
// plain unique_ptr would delete the object.
template <typename Interface>
struct Released
{
    void operator() (Interface* object) const { object->release(); }
};
template <typename Interface>
using Owned = std::unique_ptr<Interface, Released<Interface>>;

// createInstance hands over one reference, which the Owned takes; query below does the same with
// the one queryInterface adds. Both return null on failure.
template <typename Interface>
Owned<Interface> create (IPluginFactory& factory, const TUID cid)
{
    void* object = nullptr;
    if (factory.createInstance (cid, Interface::iid, &object) != kResultOk)
        return nullptr;
    return Owned<Interface> (static_cast<Interface*> (object));
}

template <typename Interface>
Owned<Interface> query (FUnknown& object)
{
    void* result = nullptr;
    if (object.queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;
    return Owned<Interface> (static_cast<Interface*> (result));
}

// Turns a preset's plain values into the 0 to 1 scale the controller reports: without skew, 25 in
// a range of 0 to 100 becomes 0.25.
Values presetValues (const FactoryPreset& preset)
{
    Values values{};
    for (size_t i = 0; i < numParameters; ++i)
    {
        const auto& entry = parameterTable[i];
        values[i] = juce::NormalisableRange<float> (entry.minimum, entry.maximum, entry.step, entry.skew)
                        .convertTo0to1 (preset.values[i]);
    }
    return values;
}
} // namespace

namespace HostLockChecks
{
void expectPresetsLoadUnderTheHostsLock (IPluginFactory& factory, const std::string& presetFolder,
                                         void (*letMessagesRun) (int milliseconds))
{
    // The component is found by its category and then names its controller's class, so no
    // identifier is fixed here.
    TUID componentId{};
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info{};
        if (factory.getClassInfo (i, &info) == kResultOk &&
            std::string (info.category) == kVstAudioEffectClass)
            std::memcpy (componentId, info.cid, sizeof (TUID));
    }

    const auto component = create<Vst::IComponent> (factory, componentId);
    ASSERT_NE (component, nullptr);
    ASSERT_EQ (component->initialize (nullptr), kResultOk);
    TUID controllerId{};
    ASSERT_EQ (component->getControllerClassId (controllerId), kResultOk);
    const auto controller = create<Vst::IEditController> (factory, controllerId);
    ASSERT_NE (controller, nullptr);
    ASSERT_EQ (controller->initialize (nullptr), kResultOk);

    const auto componentPoint = query<Vst::IConnectionPoint> (*component);
    const auto controllerPoint = query<Vst::IConnectionPoint> (*controller);
    ASSERT_NE (componentPoint, nullptr);
    ASSERT_NE (controllerPoint, nullptr);
    componentPoint->connect (controllerPoint.get());
    controllerPoint->connect (componentPoint.get());

    HostLock hostLock;
    LockingHandler handler{hostLock, *controller};
    controller->setComponentHandler (&handler);

    // Undone in a host's order on every way out, a failed check included.
    const juce::ScopeGuard teardown{[&]
                                    {
                                        // Runs while the handler, the connection points and both
                                        // objects still exist, because the guard is declared after
                                        // them. The controller must let go of the handler before
                                        // this stack frame ends.
                                        controller->setComponentHandler (nullptr);
                                        componentPoint->disconnect (controllerPoint.get());
                                        controllerPoint->disconnect (componentPoint.get());
                                        controller->terminate();
                                        component->terminate();
                                    }};

    for (const auto& preset : factoryPresets)
    {
        SCOPED_TRACE (preset.name);
        juce::MemoryBlock file;
        ASSERT_TRUE (juce::File (presetFolder)
                         .getChildFile (juce::String (preset.name) + ".vstpreset")
                         .loadFileAsData (file));
        // The stream reads file's memory in place, so file must outlive it. owned() takes over the
        // reference the new object starts with.
        const IPtr<MemoryStream> stream = owned (new MemoryStream (file.getData(), (TSize)file.getSize()));

        // Otherwise the wait below could return the previous preset's notice.
        handler.clear();
        ASSERT_EQ (hostLock.lock(), HostLock::Taken::yes);
        const auto loaded = Vst::PresetFile::loadPreset (stream, FUID::fromTUID (componentId),
                                                         component.get(), controller.get());
        // Unlocked before the result is checked: a failed ASSERT returns from the function, and
        // the lock would stay held.
        hostLock.unlock();
        ASSERT_TRUE (loaded);

        // Checked before the wait, so that a call from inside the load is reported as just that.
        // The lock is asked about again after the wait, since a later restartComponent may have
        // failed to get it.
        ASSERT_FALSE (handler.tookTheLock() == HostLock::Taken::byThisThreadAlready)
            << "restartComponent came from inside the host's call, which holds the host's lock: the "
               "host would freeze";
        const auto notice = handler.waitForValuesChanged (letMessagesRun);
        ASSERT_TRUE (handler.tookTheLock() == HostLock::Taken::yes)
            << "restartComponent never got the host's lock";
        ASSERT_TRUE (notice.has_value()) << "the host never heard kParamValuesChanged";

        const auto expected = presetValues (preset);
        // The expected values were computed in float, hence the tolerance.
        for (size_t i = 0; i < numParameters; ++i)
            EXPECT_NEAR (notice->values[i], expected[i], 1.0e-6) << parameterTable[i].id;
    }
}
} // namespace HostLockChecks
