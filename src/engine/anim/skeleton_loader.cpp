/*
 * Reads a skeleton from JSON and replaces names with indices as it goes. LoadSkeletonFile fetches
 * the text, ParseSkeleton hands it to a Reader, and the Reader fills bones, then slots, then
 * animations, each step looking up names the earlier ones stored. Helpers report bad input by
 * throwing Rejected. Where it is caught decides the damage: in Read the whole skeleton is refused,
 * in ReadAnimation only that animation is dropped.
 */
#include "engine/anim/skeleton_loader.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine::anim {
namespace {

using Json = nlohmann::json;

// A problem found while reading; the message says where and what to fix.
struct Rejected {
  std::string message;
};

// An absent field takes the fallback, but a present one of the wrong type is rejected, so a typing
// mistake does not pass as a default.
float Number(const Json& object, const char* field, float fallback) {
  const auto found = object.find(field);
  if (found == object.end()) return fallback;
  if (!found->is_number()) throw Rejected{std::string("\"") + field + "\" must be a number"};
  return found->get<float>();
}

std::string Text(const Json& object, const char* field) {
  const auto found = object.find(field);
  if (found == object.end() || !found->is_string())
    throw Rejected{std::string("needs a text \"") + field + "\""};
  return found->get<std::string>();
}

// Needs exactly four numbers, alpha included; their range is not checked.
glm::vec4 Colour(const Json& value) {
  if (!value.is_array() || value.size() != 4) throw Rejected{"a colour is [r, g, b, a]"};
  glm::vec4 colour;
  for (int channel = 0; channel < 4; ++channel) {
    if (!value[channel].is_number()) throw Rejected{"a colour is [r, g, b, a]"};
    colour[channel] = value[channel].get<float>();
  }
  return colour;
}

// Good for one Read only, since the skeleton and the result are moved out at the end. It keeps a
// view of the source name and a reference to the resolver, so both must outlive it.
class Reader {
 public:
  Reader(std::string_view sourceName, const SpriteResolver& resolver)
      : source(sourceName), sprites(resolver) {}

  SkeletonLoad Read(std::string_view text) {
    // With exceptions turned off, a syntax error comes back as a discarded value, tested on the
    // next line.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return Fail("is not a JSON object");
    try {
      skeleton.name = root.value("name", std::string());
      ReadBones(root);
      ReadSlots(root);
    } catch (const Rejected& rejected) {
      return Fail(rejected.message);
    }
    if (const auto animations = root.find("animations");
        animations != root.end() && animations->is_object()) {
      // No catch is needed around this: ReadAnimation handles its own rejections, so one bad
      // animation does not stop those after it.
      for (const auto& [name, body] : animations->items()) ReadAnimation(name, body);
    }
    result.data = std::make_shared<const SkeletonData>(std::move(skeleton));
    // A member is not moved implicitly on return, so without the move the result would be copied.
    return std::move(result);
  }

 private:
  // Drops any data, so a failed load carries a null skeleton and the reason, prefixed with the
  // source.
  SkeletonLoad Fail(const std::string& message) {
    result.problems.push_back(std::string(source) + ": " + message);
    result.data.reset();
    return std::move(result);
  }

  void ReadBones(const Json& root) {
    const auto bones = root.find("bones");
    if (bones == root.end() || !bones->is_array() || bones->empty())
      throw Rejected{"needs a list of \"bones\""};
    for (const Json& bone : *bones) {
      BoneData data;
      data.name = Text(bone, "name");
      // Parents, slots and timelines refer to bones by name, so a second bone of the same name
      // could not be reached.
      if (skeleton.FindBone(data.name) >= 0) throw Rejected{"bone \"" + data.name + "\" is listed twice"};
      if (const auto parent = bone.find("parent"); parent != bone.end()) {
        const std::string parentName = parent->is_string() ? parent->get<std::string>() : std::string();
        // Only bones already stored are searched, and this one is not yet among them. A bone
        // therefore cannot be its own parent, cycles cannot form, and a parent's index is lower
        // than its child's, as SkeletonAnimation::SetSkeleton needs when it creates the objects.
        data.parent = skeleton.FindBone(parentName);
        if (data.parent < 0)
          throw Rejected{"bone \"" + data.name + "\": unknown parent bone \"" + parentName +
                         "\" (list parents first)"};
      }
      data.setup.position = {Number(bone, "x", 0.0f), Number(bone, "y", 0.0f)};
      data.setup.rotation = Number(bone, "rotation", 0.0f);
      data.setup.scale = {Number(bone, "scaleX", 1.0f), Number(bone, "scaleY", 1.0f)};
      skeleton.bones.push_back(std::move(data));
    }
  }

  void ReadSlots(const Json& root) {
    const auto slots = root.find("slots");
    // Slots are optional: a skeleton of bones alone is valid.
    if (slots == root.end()) return;
    if (!slots->is_array()) throw Rejected{"\"slots\" must be a list"};
    for (const Json& slot : *slots) {
      SlotData data;
      data.name = Text(slot, "name");
      const std::string boneName = Text(slot, "bone");
      data.bone = skeleton.FindBone(boneName);
      if (data.bone < 0) throw Rejected{"slot \"" + data.name + "\": unknown bone \"" + boneName + "\""};
      // A missing or null attachment leaves the index at -1, so the slot starts out showing
      // nothing.
      if (const auto attachment = slot.find("attachment");
          attachment != slot.end() && attachment->is_string())
        data.setupAttachment = Attachment(attachment->get<std::string>());
      if (const auto colour = slot.find("color"); colour != slot.end()) data.setupColor = Colour(*colour);
      skeleton.slots.push_back(std::move(data));
    }
  }

  // Returns the index of a path, adding it on first use, so slots and keys that name the same
  // picture share one entry and the sprite is resolved once. Entries are never removed, so indices
  // already given out stay valid even when the animation that added one is left out.
  int Attachment(const std::string& path) {
    for (std::size_t index = 0; index < skeleton.attachments.size(); ++index) {
      if (skeleton.attachments[index].path == path) return static_cast<int>(index);
    }
    skeleton.attachments.push_back({path, sprites ? sprites(path) : nullptr});
    return static_cast<int>(skeleton.attachments.size() - 1);
  }

  void ReadAnimation(const std::string& name, const Json& body) {
    // Built apart and stored only once complete, so a rejection halfway leaves no partial
    // animation behind.
    AnimationData animation;
    animation.name = name;
    try {
      if (!body.is_object()) throw Rejected{"must be an object"};
      ReadTargets(body, "bones", animation);
      ReadTargets(body, "slots", animation);
      float lastKey = 0.0f;
      // ReadTimeline refuses empty lists and keeps keys in time order, so back() exists and is the
      // latest key.
      for (const Timeline& timeline : animation.timelines)
        lastKey = std::max(lastKey, timeline.keys.back().time);
      // With last keys at 0.8 and 1.2 s the length defaults to 1.2. A given 1.5 leaves a tail
      // after the last key, while 1.0 is rejected because it would cut keys off.
      animation.duration = Number(body, "duration", lastKey);
      if (animation.duration < lastKey) throw Rejected{"\"duration\" ends before its last key"};
    } catch (const Rejected& rejected) {
      result.problems.push_back(std::string(source) + ": animation \"" + name +
                                "\" left out: " + rejected.message);
      return;
    }
    skeleton.animations.push_back(std::move(animation));
  }

  void ReadTargets(const Json& body, const char* group, AnimationData& animation) {
    const auto targets = body.find(group);
    if (targets == body.end()) return;
    if (!targets->is_object()) throw Rejected{std::string("\"") + group + "\" must be an object"};
    // Compared as a string_view because == on two char pointers would compare addresses, not text.
    const bool bones = std::string_view(group) == "bones";
    for (const auto& [targetName, properties] : targets->items()) {
      const int target = bones ? skeleton.FindBone(targetName) : skeleton.FindSlot(targetName);
      if (target < 0)
        throw Rejected{std::string(bones ? "unknown bone \"" : "unknown slot \"") + targetName + "\""};
      if (!properties.is_object()) throw Rejected{"\"" + targetName + "\" must be an object"};
      for (const auto& [property, keys] : properties.items()) {
        const std::optional<TimelineKind> kind = KindNamed(property, bones);
        if (!kind) throw Rejected{"\"" + targetName + "\": unknown timeline \"" + property + "\""};
        animation.timelines.push_back(ReadTimeline(*kind, target, keys, targetName + "." + property));
      }
    }
  }

  // The group limits the choice: "rotate" under a slot or "color" under a bone gives no kind, and
  // the caller rejects the animation.
  static std::optional<TimelineKind> KindNamed(std::string_view property, bool bones) {
    if (bones && property == "rotate") return TimelineKind::Rotate;
    if (bones && property == "translate") return TimelineKind::Translate;
    if (bones && property == "scale") return TimelineKind::Scale;
    if (!bones && property == "color") return TimelineKind::Color;
    if (!bones && property == "attachment") return TimelineKind::Attachment;
    return std::nullopt;
  }

  Timeline ReadTimeline(TimelineKind kind, int target, const Json& keys, const std::string& where) {
    if (!keys.is_array() || keys.empty()) throw Rejected{where + " needs a list of keys"};
    Timeline timeline{kind, target, {}};
    for (const Json& key : keys) {
      if (!key.is_object()) throw Rejected{where + ": a key must be an object"};
      Key read;
      read.time = Number(key, "time", 0.0f);
      // Equal times are allowed, so 0, 0.5, 0.5 passes and can express a jump; 0, 0.5, 0.4 is
      // rejected.
      if (read.time < 0.0f || (!timeline.keys.empty() && read.time < timeline.keys.back().time))
        throw Rejected{where + ": key at " + std::to_string(read.time) + " s is out of time order"};
      read.value = KeyValue(kind, key);
      ReadEase(key, read, where);
      timeline.keys.push_back(read);
    }
    return timeline;
  }

  // Packs each kind into one vec4 with unused parts at 0. Omitted numbers take the value that
  // leaves the set-up pose unchanged: 0 for the added angle and offset, 1 for the multiplied
  // scale.
  glm::vec4 KeyValue(TimelineKind kind, const Json& key) {
    switch (kind) {
      case TimelineKind::Rotate:
        return {Number(key, "angle", 0.0f), 0.0f, 0.0f, 0.0f};
      case TimelineKind::Translate:
        return {Number(key, "x", 0.0f), Number(key, "y", 0.0f), 0.0f, 0.0f};
      case TimelineKind::Scale:
        return {Number(key, "x", 1.0f), Number(key, "y", 1.0f), 0.0f, 0.0f};
      case TimelineKind::Color: {
        const auto colour = key.find("color");
        if (colour == key.end()) throw Rejected{"a colour key needs \"color\""};
        return Colour(*colour);
      }
      case TimelineKind::Attachment: {
        const auto name = key.find("name");
        if (name == key.end() || !(name->is_string() || name->is_null()))
          throw Rejected{"an attachment key needs \"name\" (a sprite path or null)"};
        // The attachment index travels as a float, which is exact for whole numbers up to
        // 16777216; null becomes -1, which shows nothing.
        return {name->is_null() ? -1.0f : static_cast<float>(Attachment(name->get<std::string>())), 0, 0, 0};
      }
    }
    return glm::vec4(0.0f);
  }

  static void ReadEase(const Json& key, Key& read, const std::string& where) {
    const auto ease = key.find("ease");
    if (ease == key.end()) return;
    const std::string name = ease->is_string() ? ease->get<std::string>() : std::string();
    // Stepping is a flag on the key and not an Ease curve, so it has to be picked out before the
    // curve lookup.
    if (name == "Stepped") {
      read.stepped = true;
      return;
    }
    const std::optional<Ease> curve = EaseFromName(name);
    if (!curve) throw Rejected{where + ": unknown ease \"" + name + "\""};
    read.ease = *curve;
  }

  std::string_view source;
  const SpriteResolver& sprites;
  SkeletonData skeleton;
  SkeletonLoad result;
};

}  // namespace

// The Reader lives only for this expression, so the caller's source and resolver need to last no
// longer than the call.
SkeletonLoad ParseSkeleton(std::string_view json, std::string_view source, const SpriteResolver& sprites) {
  return Reader(source, sprites).Read(json);
}

SkeletonLoad LoadSkeletonFile(const std::filesystem::path& path, const SpriteResolver& sprites) {
  std::ifstream file(path, std::ios::binary);
  // Reported with the full path, since the location matters here; problems inside the file carry
  // just its name.
  if (!file) return SkeletonLoad{nullptr, {path.string() + ": cannot open the skeleton file"}};
  std::ostringstream text;
  // An empty file gives empty text, which Read then refuses as not being a JSON object.
  text << file.rdbuf();
  return ParseSkeleton(text.str(), path.filename().string(), sprites);
}

}  // namespace engine::anim
