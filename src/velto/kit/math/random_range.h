#pragma once
// Random numbers in a range, drawn from the framework's generator (Kit::Rand), so that they
// follow its seed and its drawing-pass rule; no state or seed of their own.
namespace velto::kit {

// a + (b - a) * f with f = (r mod 32767) / 32767: from a up to, never reaching, b.
float random_float(float a, float b);
// a .. b inclusive; b >= a.
int random_int(int a, int b);

}  // namespace velto::kit
