/*
 * Gives every caller the same notifier, a function-local static built on first call.
 */
#include "wmengine/SavedSetupsNotifier.h"

SavedSetupsNotifier &SavedSetupsNotifier::instance()
{
    static SavedSetupsNotifier notifier;
    return notifier;
}
