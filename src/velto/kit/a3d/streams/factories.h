#pragma once
// The factories of the a3d object streams: every class of the animation subsystem that scene
// files and object streams name, registered under the literal names those files use. The first
// name of a class is its current one, which writers use; older spellings (namespace g for the
// colour, 64-bit setter signatures) only read.
//
// The factories are function-local singletons, registered in table order during static
// initialisation of this file. A static library drops object files nobody references, so a
// program that reads a3d streams calls register_factories() (idempotent) before reading.
#include "velto/io/factory.h"

#include <algorithm>
#include <cstddef>

namespace velto::kit::a3d {

// A string literal as a template argument: one accessor per registered name.
template <std::size_t N>
struct FactoryName {
    char text[N];
    constexpr FactoryName(const char (&literal)[N]) { std::copy_n(literal, N, text); }
};

// The factory of T under its current name, created and registered on the first call.
template <class T, FactoryName Name>
AbstractFactory& current_factory()
{
    static Factory<T, 3> factory(Name.text);
    return factory;
}

// A factory of T under an older spelling of its name.
template <class T, FactoryName Name>
AbstractFactory& alias_factory()
{
    static Factory<T, 3> factory(Name.text, factory_alias);
    return factory;
}

// Registers every factory of the table (rows in order); later calls do nothing.
void register_factories();

}  // namespace velto::kit::a3d
