/*
 * Boils a draw list down to one 64-bit number by mixing the drawn values into a running hash.
 * DrawListFingerprint mixes the values shared by the whole frame first, then the item count, then
 * the items in list order. Each step works on the result of the one before, so the order of items
 * and of fields counts.
 */
#include "platform/scene/DrawListFingerprint.h"

#include "platform/scene/DrawList.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/TextLabel.h"

namespace engine {

// Takes one byte per step, where Number takes a whole value, so the same four bytes passed to one
// or the other generally hash differently. A size of zero leaves the hash as it was.
void DrawHash::Bytes(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    _value ^= bytes[i];
    _value *= 1099511628211ull;
  }
}

namespace {

void Add(DrawHash& h, Vec2 v) {
  h.Number(v.x);
  h.Number(v.y);
}

void Add(DrawHash& h, Color c) {
  h.Number(c.r);
  h.Number(c.g);
  h.Number(c.b);
  h.Number(c.a);
}

void Add(DrawHash& h, const Rect& r) {
  h.Number(r.x);
  h.Number(r.y);
  h.Number(r.width);
  h.Number(r.height);
}

}  // namespace

void AddDrawFrame(DrawHash& h, const DrawList& list) {
  Add(h, list.Background());
  Add(h, list.Viewport());
  Add(h, list.CanvasRect());
  Add(h, list.CanvasSize());
  h.Number(list.CanvasScale());
  h.Number(list.PixelsPerUnit());
}

void AddDrawItem(DrawHash& h, const DrawItem& item, bool withFillAmount) {
  h.Number(static_cast<std::uint8_t>(item.kind));
  h.Number(static_cast<std::uint8_t>(item.pass));
  Add(h, item.screenCenter);
  Add(h, item.screenSize);
  h.Number(item.screenRotation);
  h.Number(item.pixelScale);
  h.Number(item.mirrorX);
  Add(h, item.color);
  // The colour already holds the group opacities, but text runs and particles use the opacity
  // alone, so it is mixed in as well.
  h.Number(item.opacity);
  switch (item.kind) {
    case DrawKind::Sprite: {
      // The accessor's result is dereferenced without a null check, here and in the cases below,
      // so an item's kind must match its source.
      const SpriteRenderer& s = *item.Sprite();
      h.Text(s.Sprite());
      h.Number(static_cast<std::uint8_t>(s.Shape()));
      h.Number(s.FlipX());
      h.Number(s.FlipY());
      break;
    }
    case DrawKind::Text: {
      const TextLabel& t = *item.Text();
      h.Text(t.Text());
      h.Number(t.FontSize());
      h.Number(t.Bold());
      h.Number(static_cast<std::uint8_t>(t.Alignment()));
      h.Number(t.WordWrap());
      h.Number(t.RichText());
      break;
    }
    case DrawKind::Image: {
      const engine::Image& i = *item.Image();
      h.Text(i.Sprite());
      h.Number(static_cast<std::uint8_t>(i.GetFillMethod()));
      // A caller passing false has to mix in its own measure of the fill, or a moving bar would
      // leave the hash unchanged.
      if (withFillAmount) h.Number(i.FillAmount());
      h.Number(static_cast<std::uint8_t>(i.GetFillOrigin()));
      h.Number(i.FillClockwise());
      h.Number(i.PreserveAspect());
      break;
    }
    case DrawKind::Particles: {
      // Particles are placed through the item's world matrix.
      h.Number(item.world.a);
      h.Number(item.world.b);
      h.Number(item.world.c);
      h.Number(item.world.d);
      for (const Particle& p : item.Particles()->Particles()) {
        Add(h, p.position);
        h.Number(p.size);
        Add(h, p.color);
        h.Number(p.Alpha());
      }
      break;
    }
    case DrawKind::None:
      break;
  }
}

std::uint64_t DrawListFingerprint(const DrawList& list) {
  DrawHash h;
  AddDrawFrame(h, list);
  h.Number(list.Size());
  for (const DrawItem& item : list.Items()) AddDrawItem(h, item);
  return h.Value();
}

}  // namespace engine
