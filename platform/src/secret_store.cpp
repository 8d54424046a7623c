/*
 * Defines the destructor out of line, anchoring the interface's vtable here.
 */
#include "secret_store.h"

SecretStore::~SecretStore() = default;
