// The settings values that travel in requests, judged before anything is sent.
#pragma once

#include "files/deployment_settings.h"
#include "run/sender_state.h"

namespace dazizud {

// Raises RequestValueError (service/request_texts.h) for the first of the values that go
// into a request (Velmora.ini: user, pass, vergino, gondericimail; alicibilgileri.ini:
// vkntckn, faturano; the deployment's ProductDomain) that holds a character XML 1.0 cannot
// carry. Call it after the receiver file is read and before the login.
void CheckSettingsValues(const SenderState& form, const DeploymentSettings& deployment);

}  // namespace dazizud
