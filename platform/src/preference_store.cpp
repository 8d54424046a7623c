/*
 * Defines the destructor out of line, anchoring the interface's vtable here.
 */
#include "preference_store.h"

PreferenceStore::~PreferenceStore() = default;
