/*
 * Wraps one JSON object of a description together with its path, so that each typed member read
 * either returns a checked value or throws DescriptionError naming the file and path. An absent
 * optional member gives a fallback or an empty text. A present member of the wrong type or range
 * always fails. A nested object gets its own Reader, whose place is built with Place.
 */
#pragma once

// Reading the members of one object of a group description.

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "Description.h"

namespace buildtools {

// Reads members of one object, naming its place in every error.
class Reader {
 public:
  // Holds references to the object and the file name, so both must outlive the Reader. A
  // non-object fails at once, which is how nested readers check their member's type.
  Reader(const nlohmann::json& object, std::string place, const std::string& fileName)
      : object_(object), place_(std::move(place)), fileName_(fileName) {
    if (!object_.is_object()) Fail("expected an object");
  }

  [[noreturn]] void Fail(const std::string& what) const {
    // An empty place, which is the root of a description, shows as "top level".
    throw DescriptionError(fileName_ + ": " + (place_.empty() ? std::string("top level") : place_) + ": " + what);
  }

  const nlohmann::json* Member(const char* key) const {
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }

  std::string Text(const char* key, bool required) const {
    const nlohmann::json* value = Member(key);
    if (!value) {
      if (required) Fail(std::string("\"") + key + "\" is missing (expected a text)");
      return std::string();
    }
    if (!value->is_string()) Fail(std::string("\"") + key + "\" must be a text");
    return value->get<std::string>();
  }

  int Int(const char* key, int fallback, int lowest, int highest) const {
    const nlohmann::json* value = Member(key);
    if (!value) return fallback;
    if (!value->is_number_integer()) Fail(std::string("\"") + key + "\" must be a whole number");
    // The value is read as long long so that one beyond int is caught by the range check instead
    // of being cut to int.
    const auto number = value->get<long long>();
    if (number < lowest || number > highest)
      Fail(std::string("\"") + key + "\" is " + std::to_string(number) + ", expected " + std::to_string(lowest) +
           " to " + std::to_string(highest));
    return static_cast<int>(number);
  }

  bool Bool(const char* key, bool fallback) const {
    const nlohmann::json* value = Member(key);
    if (!value) return fallback;
    if (!value->is_boolean()) Fail(std::string("\"") + key + "\" must be true or false");
    return value->get<bool>();
  }

  // A text that must fit a fixed field of `maxChars` characters.
  std::string FieldText(const char* key, std::size_t maxChars, bool required = false) const {
    std::string text = Text(key, required);
    if (text.size() > maxChars)
      Fail(std::string("\"") + key + "\" is " + std::to_string(text.size()) + " characters long, expected at most " +
           std::to_string(maxChars));
    return text;
  }

  const nlohmann::json& Array(const char* key) const {
    // A missing array reads as a shared empty array, so callers can iterate without a null check.
    static const nlohmann::json empty = nlohmann::json::array();
    const nlohmann::json* value = Member(key);
    if (!value) return empty;
    if (!value->is_array()) Fail(std::string("\"") + key + "\" must be an array");
    return *value;
  }

  // Joins with a dot except at the root. From place "channels[2]", Place("links", 0) gives
  // "channels[2].links[0]"; from the root it gives "links[0]".
  std::string Place(const char* key, std::size_t index) const { return Place(key) + "[" + std::to_string(index) + "]"; }
  std::string Place(const char* key) const { return (place_.empty() ? std::string() : place_ + ".") + key; }
  const std::string& FileName() const { return fileName_; }
  const std::string& Place() const { return place_; }
  const nlohmann::json& Object() const { return object_; }

 private:
  const nlohmann::json& object_;
  std::string place_;
  const std::string& fileName_;
};

}  // namespace buildtools
