/*
 * Readies the player, checks it for an error, then starts it, stopping at the first step that
 * fails and returning that step with the player's error.
 */
#include "platform/ClipPlayer.h"

namespace platform {

std::optional<ClipStartFailure> startClip(AudioPlayer& player) {
  const bool prepared = player.prepareToPlay();
  if (!prepared) return ClipStartFailure{ClipFailure::NotReadied, player.error().value_or(MediaError{})};
  if (auto error = player.error()) return ClipStartFailure{ClipFailure::ReadiedWithAnError, *error};
  if (!player.play()) return ClipStartFailure{ClipFailure::NotStarted, player.error().value_or(MediaError{})};
  return std::nullopt;
}

}  // namespace platform
