// The font families the drawing layer can draw with: the scalable fonts that fontconfig knows,
// each family once (by its first name), sorted without regard to case.
#pragma once

#include <string>
#include <vector>

namespace plat::ui {

// Empty when fontconfig cannot be set up or knows no scalable font.
std::vector<std::string> FontFamilies();

} // namespace plat::ui
