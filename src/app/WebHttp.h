#pragma once
// The browser's transport for the live services: the page's fetch for the remote configuration
// and the analytics batches, and navigator.sendBeacon for the events still waiting as the page
// goes away. Installed once by the web entry point before the game starts.
#include <functional>

namespace webhost {

// `wake` runs after each answer has been handed over, so a sleeping frame loop runs the
// completion without waiting for its next timer.
void InstallWebHttp(std::function<void()> wake);

}  // namespace webhost
