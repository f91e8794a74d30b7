#pragma once

#include "platform/dialogs.h"

namespace advisor {

// The advice links' click handlers: each shows its own fixed text as an
// information message and returns when it is closed.
void Label16Click(platform::Dialogs& dialogs);
void Label25Click(platform::Dialogs& dialogs);
void Label19Click(platform::Dialogs& dialogs);
void Label20Click(platform::Dialogs& dialogs);
void Label28Click(platform::Dialogs& dialogs);
void Label17Click(platform::Dialogs& dialogs);
void Label15Click(platform::Dialogs& dialogs);
void Label18Click(platform::Dialogs& dialogs);
void Label41Click(platform::Dialogs& dialogs);
void Label37Click(platform::Dialogs& dialogs);
void Label35Click(platform::Dialogs& dialogs);
void Label36Click(platform::Dialogs& dialogs);
void Label38Click(platform::Dialogs& dialogs);

using LinkHandler = void (*)(platform::Dialogs&);

// The click handler of the advice link named `name`; null for any other control.
LinkHandler LinkHandlerOf(const char* name);

}  // namespace advisor
