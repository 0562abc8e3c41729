/*
 * Hands a link to SDL_OpenURL, logging it beforehand and logging SDL's error when that fails.
 */
#include "platform/sdl/SdlUrlOpener.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace engine {

void SdlUrlOpener::OpenUrl(const std::string& url) {
  Log::Info("Opening link: " + url);
  if (SDL_OpenURL(url.c_str()) != 0) Log::ErrorF("Cannot open the link \"{}\": {}", url, SDL_GetError());
}

}  // namespace engine
