#pragma once
// Bound in the project container while a level is played with no one to see it (the
// simulation, where only the results are read): what only shows, like the ball's trail
// following it, is left where it is. Nothing the rules, the physics or the random numbers
// see may depend on it: a game plays the same seen or unseen.

namespace bw {

struct UnseenPlay {};

}  // namespace bw
