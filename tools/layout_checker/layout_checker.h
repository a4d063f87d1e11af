// The layout checker: every chore layout and the game scene, read as the game reads them and
// then checked for what the loader cannot see: the names the code matches on exist, the counts
// fit, the links point where the code expects, and every drop probe reaches its target.
//
// Each problem is one line, "<file>: <object path>: <what is wrong>". The rules by component
// type are registered next to the code they check (LAYOUT_RULE, house/toolkit/layout_rules.h):
// each chore's in its own folder, the shared toolkit pieces' in house/toolkit. The engine must
// be up (a World, or the tool's own start).
#pragma once
#include <string>
#include <vector>

namespace engine {
struct ComponentType;
}

namespace layout_checker {

// The field tables: a type derived from another registered component must name it as its
// base (ENGINE_DERIVED_COMPONENT), so that the base's fields come with it, and no field may be
// listed twice along a chain of bases. Each given type is checked against every registered one.
std::vector<std::string> CheckFieldTables(const std::vector<const engine::ComponentType*>& types);

// One layout by resource name; expectLevel is the E_Level name its manager must run ("" for
// any).
std::vector<std::string> CheckLayout(const std::string& resourceName,
                                     const std::string& expectLevel = "");
// Every registered type's field table; the game scene's level pool: each pair's layout exists
// and runs its pair's level; then every layout under Resources/Levels and every scene under
// Scenes.
std::vector<std::string> CheckAll();

}  // namespace layout_checker
