/*
 * Sets up a demo scene and wires its widgets to each other. Awake applies the sorting layers and
 * dresses the figure; Start copies the music's state into the toggle and slider and then listens
 * for their changes. Cheer is the call from outside: it raises a counter, sets off the effects and
 * refreshes the label. Every reference may be left empty, and the part that needs it is then
 * skipped.
 */
#include "engine/showcase/showcase.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

void Showcase::Awake() {
  if (!sortingLayers.empty()) SpriteRenderer::SetSortingLayers(sortingLayers);
  Skeleton* sk = figure ? figure->skeleton() : nullptr;
  if (!sk || figureSkins.empty()) return;
  auto combined = std::make_shared<Skin>(kCombinedSkin);
  for (const std::string& name : figureSkins) {
    // An unknown name is logged and skipped, so the figure still gets the skins that were found.
    if (auto s = sk->FindSkin(name))
      combined->AddSkin(*s);
    else
      Log::Error("Showcase: the figure has no skin '" + name + "'");
  }
  sk->SetSkin(combined);
  sk->SetSlotsToSetupPose();
}

void Showcase::Start() {
  // The listeners hold a Ref, not this: the widgets may outlive the showcase.
  Ref<Showcase> self(this);
  if (musicToggle) {
    // The widget takes the music's state before the listener is added and without notifying, so
    // setting up changes nothing in the music. The toggle reads "on" when mute is false, hence the
    // negation here and in the listener.
    if (music) musicToggle->SetIsOnWithoutNotify(!music->mute);
    musicToggle->onValueChanged.AddListener([self](bool on) {
      if (self && self->music) self->music->mute = !on;
    });
  }
  if (volumeSlider) {
    if (music) volumeSlider->SetValueWithoutNotify(music->volume());
    volumeSlider->onValueChanged.AddListener([self](float v) {
      if (self && self->music) self->music->SetVolume(v);
    });
  }
  ShowCheers();
}

void Showcase::Cheer() {
  ++cheers_;
  if (sparkles) sparkles->Emit(cheerBurst);
  if (cheerSound && cheerSound->isActiveAndEnabled()) cheerSound->Play();
  if (figure) {
    if (AnimationState* state = figure->state()) {
      // Both calls use track 0: the cheer plays once and the looping idle is queued behind it, so
      // the figure returns to idling by itself.
      state->SetAnimation(0, cheerAnimation, false);
      state->AddAnimation(0, idleAnimation, true, 0);
    }
  }
  ShowCheers();
}

void Showcase::ShowCheers() {
  if (!cheerLabel) return;
  cheerLabel->SetText(cheers_ == 0   ? "Tap the button!"
                      : cheers_ == 1 ? "Tidied once! 🎉"
                                     : "Tidied " + std::to_string(cheers_) + " times! 🎉");
}

ENGINE_COMPONENT(Showcase, sortingLayers, figure, figureSkins, idleAnimation, cheerAnimation,
                 sparkles, cheerBurst, cheerSound, music, musicToggle, volumeSlider, cheerLabel);
ENGINE_METHODS(Showcase, Cheer);

}  // namespace engine
