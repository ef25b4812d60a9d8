/*
 * Keeps a vector of particles that Emit fills, OnUpdate moves and prunes, and Draw turns into
 * circles or images. It is registered with the render world only while enabled; without a render
 * world the particles are still simulated. Draw changes no particle: size and fade are worked out
 * from age each time.
 */
#include "engine/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/IRenderer.h"
#include "engine/render/RenderWorld.h"

namespace bw {

void ParticleBurst::OnEnable() {
  _world = GetEngine().ProjectContainer().TryResolve<RenderWorld>();
  if (_world) _world->Register(this);
}

void ParticleBurst::OnDisable() {
  if (_world) _world->Unregister(this);
  _world = nullptr;
}

void ParticleBurst::Emit(int count, Color color, float minSpeed, float maxSpeed, float lifetime, float sizeWorld,
                         float gravity) {
  // Returning here leaves _emitted unchanged, so a refused first burst does not set off
  // DestroyWhenDone; it also keeps Lifetime above zero for the division in Draw.
  if (count <= 0 || lifetime <= 0.0f) return;
  Random& rand = GetEngine().Rand();
  const Vec2 origin = Object().Position();
  if (minSpeed > maxSpeed) std::swap(minSpeed, maxSpeed);
  _particles.reserve(_particles.size() + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.Position = origin + Vec2{rand.Range(-0.5f, 0.5f) * EmitArea.x, rand.Range(-0.5f, 0.5f) * EmitArea.y};
    const float angle = rand.Range(0.0f, 360.0f);
    p.Velocity = Vec2::Rotate({rand.Range(minSpeed, maxSpeed), 0.0f}, angle);
    p.Lifetime = lifetime * rand.Range(0.7f, 1.0f);  // not all at once: the burst thins out
    p.Size = sizeWorld * rand.Range(0.75f, 1.25f);
    p.Rotation = rand.Range(0.0f, 360.0f);
    p.Spin = rand.Range(-240.0f, 240.0f);
    p.Gravity = gravity;
    p.Tint = color;
    // With reduced motion every third particle is kept, starting at 0: a count of 16 leaves 6.
    if (_world && _world->ReducedMotion && i % 3 != 0) continue;  // drawn for the same random sequence
    _particles.push_back(p);
  }
  _emitted = true;
}

void ParticleBurst::OnUpdate(float dt) {
  if (dt > 0.0f && !_particles.empty()) {
    // With Drag 1.5 and dt 0.02 the speed is multiplied by 0.97; the floor at 0 stops a particle
    // in a very long step instead of reversing it.
    const float keep = std::max(0.0f, 1.0f - Drag * dt);
    for (Particle& p : _particles) {
      p.Age += dt;
      p.Velocity.y -= p.Gravity * dt;
      p.Velocity *= keep;
      p.Position += p.Velocity * dt;
      p.Rotation += p.Spin * dt;
    }
    _particles.erase(
        std::remove_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.Age >= p.Lifetime; }),
        _particles.end());
  }
  // _emitted keeps a new object alive until its first burst, since the vector starts empty.
  if (DestroyWhenDone && _emitted && _particles.empty() && !Object().IsDestroyed()) Object().Destroy();
}

void ParticleBurst::Draw(IRenderer& renderer, const Camera& camera) {
  const float ppu = camera.PixelsPerUnit();
  ImageDraw d;
  if (!Image.empty()) d.Image = Image;
  for (const Particle& p : _particles) {
    const float t = Clamp01(p.Age / p.Lifetime);
    // Halfway through its life t is 0.5, so fade is 0.75 and the size is 0.75 of that at birth.
    const float fade = 1.0f - t * t;                      // stays bright, then goes quickly
    const float size = p.Size * (1.0f - 0.5f * t) * ppu;  // pixels across
    if (size <= 0.0f || fade <= 0.0f) continue;
    const Vec2 at = camera.WorldToScreen(p.Position);
    Color c = p.Tint;
    c.a *= fade;
    if (Image.empty()) {
      renderer.FillCircle(at, size * 0.5f, c);
    } else {
      d.Dst = {at.x - size * 0.5f, at.y - size * 0.5f, size, size};
      d.Rotation = -p.Rotation;
      d.Tint = c;
      renderer.DrawImage(d);
    }
  }
}

}  // namespace bw
