#!/usr/bin/env python3
"""Writes the skeletons of the three customers and the shop door into assets/anim/.

The rigs share one layout (root at the feet, a body, a head with eyes and mouth, two arms) and one set of
motions, tuned per customer; run it after changing a pose and commit the JSON it writes.
"""
import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "anim"
FACE = "Characters/Face/"


def key(time, ease=None, **values):
    entry = {"time": round(time, 3)}
    entry.update({name: round(value, 4) if isinstance(value, float) else value for name, value in values.items()})
    if ease:
        entry["ease"] = ease
    return entry


def rot(*points, ease="InOutSine"):
    return [key(t, ease, angle=float(a)) for t, a in points]


def move(*points, ease="InOutSine"):
    return [key(t, ease, x=float(x), y=float(y)) for t, x, y in points]


def scale(*points, ease="InOutSine"):
    return [key(t, ease, x=float(x), y=float(y)) for t, x, y in points]


def show(*points):
    return [key(t, name=name) for t, name in points]


def tint(*points):
    return [key(t, color=list(c)) for t, c in points]


def bone(name, parent=None, x=0.0, y=0.0, rotation=0.0, sx=1.0, sy=1.0):
    data = {"name": name}
    if parent:
        data["parent"] = parent
    for field, value, default in (("x", x, 0), ("y", y, 0), ("rotation", rotation, 0), ("scaleX", sx, 1),
                                  ("scaleY", sy, 1)):
        if value != default:
            data[field] = value
    return data


def slot(name, bone_name, attachment=None):
    data = {"name": name, "bone": bone_name}
    if attachment:
        data["attachment"] = attachment
    return data


def talk_mouth(duration, step, open_name, closed_name):
    keys, t, opened = [], 0.0, True
    while t < duration - step:
        keys.append((t, open_name if opened else closed_name))
        opened = not opened
        t += step
    keys.append((duration - step, closed_name))
    return show(*keys)


class Customer:
    """One customer's rig and the numbers that make its motions fit its shape."""

    def __init__(self, name, art, eyes, shut, happy, sad_eyes):
        self.name, self.art = name, art
        self.eyes, self.shut, self.happy, self.sad_eyes = eyes, shut, happy, sad_eyes
        self.bones, self.slots, self.extra = [], [], {}

    def common(self):
        smile, opened, gulp = FACE + "MouthSmile", FACE + "MouthOpen", FACE + "MouthGulp"
        idle = {
            "bones": {
                "body": {"scale": scale((0, 1, 1), (1.2, 0.98, 1.045), (2.4, 1, 1))},
                "head": {"translate": move((0, 0, 0), (1.2, 0, 0.07), (2.4, 0, 0)),
                         "rotate": rot((0, 0), (1.2, 2), (2.4, 0))},
                "armL": {"rotate": rot((0, 0), (1.2, -4), (2.4, 0))},
                "armR": {"rotate": rot((0, 0), (1.2, 4), (2.4, 0))},
            },
            "slots": {"eyes": {"attachment": show((0, self.eyes), (1.9, self.shut), (2.04, self.eyes))},
                      "mouth": {"attachment": show((0, smile))}},
        }
        talk = {
            "bones": {
                "body": {"scale": scale((0, 1, 1), (0.8, 0.99, 1.03), (1.6, 1, 1))},
                "head": {"rotate": rot((0, 0), (0.4, -5), (0.9, 4), (1.3, -2), (1.6, 0)),
                         "translate": move((0, 0, 0), (0.3, 0, 0.06), (0.6, 0, 0), (0.9, 0, 0.06), (1.6, 0, 0))},
                "armR": {"rotate": rot((0, 0), (0.35, 55), (0.7, 40), (1.05, 60), (1.6, 0), ease="OutBack")},
            },
            "slots": {"mouth": {"attachment": talk_mouth(1.6, 0.14, opened, smile)},
                      "eyes": {"attachment": show((0, self.eyes), (1.0, self.shut), (1.1, self.eyes))}},
        }
        drink = {
            "bones": {
                "body": {"scale": scale((0, 1, 1), (0.5, 1, 1), (0.62, 1.03, 0.95), (0.8, 0.98, 1.04), (1.2, 1, 1))},
                "head": {"rotate": rot((0, 8), (0.5, 10), (0.62, 4), (0.9, 9), (1.2, 8)),
                         "translate": move((0, 0, 0.05), (0.5, 0, 0.08), (0.62, 0, -0.1), (0.9, 0, 0.06),
                                           (1.2, 0, 0.05))},
                "armR": {"rotate": rot((0, 118), (0.5, 126), (0.62, 112), (1.2, 118))},
                "armL": {"rotate": rot((0, -10), (1.2, -10))},
                "mouth": {"scale": scale((0, 1, 1), (0.5, 1.1, 1.1), (0.62, 1.5, 1.25), (0.8, 1, 1), (1.2, 1, 1))},
            },
            "slots": {"eyes": {"attachment": show((0, self.shut))},
                      "mouth": {"attachment": show((0, gulp), (0.62, smile), (0.8, gulp))}},
        }
        win = {
            "bones": {
                "root": {"translate": move((0, 0, 0), (0.34, 0, 0.95), (0.68, 0, 0), (0.8, 0, 0), ease=None)},
                "body": {"scale": scale((0, 1.1, 0.9), (0.12, 0.94, 1.08), (0.5, 1, 1), (0.7, 1.12, 0.88),
                                        (0.8, 1.1, 0.9))},
                "armL": {"rotate": rot((0, -140), (0.34, -165), (0.68, -140), (0.8, -140))},
                "armR": {"rotate": rot((0, 140), (0.34, 165), (0.68, 140), (0.8, 140))},
                "head": {"rotate": rot((0, 0), (0.34, -6), (0.68, 0), (0.8, 0))},
            },
            "slots": {"eyes": {"attachment": show((0, self.happy))},
                      "mouth": {"attachment": show((0, opened))}},
        }
        # The jump rises fast and falls faster.
        win["bones"]["root"]["translate"][0]["ease"] = "OutQuad"
        win["bones"]["root"]["translate"][1]["ease"] = "InQuad"
        return {"Idle": idle, "Talk": talk, "Drink": drink, "Win": win}

    def write(self, animations):
        data = {"name": self.name, "bones": self.bones, "slots": self.slots, "animations": animations}
        (OUT / f"{self.name}.json").write_text(json.dumps(data, indent=1) + "\n")


def banana_cat():
    c = Customer("BananaCat", "Characters/Cat/", FACE + "EyesOpen", FACE + "EyesShut", FACE + "EyesHappy",
                 FACE + "EyesCry")
    c.bones = [bone("root"), bone("body", "root"), bone("head", "body", y=2.72), bone("eyes", "head", y=0.79),
               bone("mouth", "head", y=0.43), bone("tears", "head", y=0.62),
               bone("armL", "body", x=-0.74, y=2.3, rotation=-12), bone("armR", "body", x=0.74, y=2.3,
                                                                          rotation=12, sx=-1)]
    c.slots = [slot("body", "body", "Characters/Cat/Body"), slot("head", "head", "Characters/Cat/Head"),
               slot("eyes", "eyes", FACE + "EyesOpen"), slot("mouth", "mouth", FACE + "MouthSmile"),
               slot("armL", "armL", "Characters/Cat/Arm"), slot("armR", "armR", "Characters/Cat/Arm"),
               slot("tears", "tears")]
    anims = c.common()
    crying = {"eyes": {"attachment": show((0, FACE + "EyesCry"))},
              "mouth": {"attachment": show((0, FACE + "MouthSad"))}}
    anims["Lose"] = {
        "bones": {
            "head": {"rotate": rot((0, -4), (0.25, 3), (0.5, -4), (0.75, 3), (1.0, -4)),
                     "translate": move((0, 0, -0.08), (0.25, 0, -0.02), (0.5, 0, -0.08), (0.75, 0, -0.02),
                                       (1.0, 0, -0.08))},
            "body": {"scale": scale((0, 1, 1), (0.25, 1.03, 0.96), (0.5, 1, 1), (0.75, 1.03, 0.96), (1.0, 1, 1))},
            "tears": {"scale": scale((0, 1, 0.7), (0.5, 1, 1.15), (1.0, 1, 0.7))},
            "armL": {"rotate": rot((0, -153), (0.25, -143), (0.5, -153), (0.75, -143), (1.0, -153))},
            "armR": {"rotate": rot((0, 153), (0.25, 143), (0.5, 153), (0.75, 143), (1.0, 153))},
        },
        "slots": dict(crying, tears={"attachment": show((0, "Characters/Cat/Tears")),
                                     "color": tint((0, (1, 1, 1, 0.75)), (0.5, (1, 1, 1, 1)),
                                                   (1.0, (1, 1, 1, 0.75)))}),
    }
    anims["Transition"] = {
        "bones": {"head": {"rotate": rot((0, 0), (0.5, -4)), "translate": move((0, 0, 0), (0.5, 0, -0.08))},
                  "armL": {"rotate": rot((0, 0), (0.5, -153))}, "armR": {"rotate": rot((0, 0), (0.5, 153))}},
        "slots": crying,
    }
    c.write(anims)


def grimace_shake():
    art = "Characters/Monster/"
    c = Customer("GrimaceShake", art, art + "Eyes", art + "EyesShut", art + "EyesHappy", art + "EyesShut")
    c.bones = [bone("root"), bone("body", "root"), bone("head", "body", y=1.58), bone("eyes", "head", y=0.25),
               bone("mouth", "head", y=-0.5, sx=1.6, sy=1.6), bone("straw", "head", y=1.22), bone("horns", "head", y=0.95),
               bone("armL", "body", x=-1.28, y=1.6, rotation=-20), bone("armR", "body", x=1.28, y=1.6,
                                                                          rotation=20, sx=-1)]
    c.slots = [slot("straw", "straw", art + "Straw"), slot("horns", "horns"), slot("armL", "armL", art + "Arm"),
               slot("armR", "armR", art + "Arm"), slot("body", "body", art + "Body"),
               slot("eyes", "eyes", art + "Eyes"), slot("mouth", "mouth", FACE + "MouthSmile")]
    anims = c.common()
    anims["Idle"]["bones"]["straw"] = {"rotate": rot((0, 0), (0.6, 6), (1.8, -6), (2.4, 0))}
    anims["Talk"]["bones"]["straw"] = {"rotate": rot((0, 0), (0.4, 10), (0.8, -8), (1.2, 8), (1.6, 0))}
    # Its short arm reaches out sideways to the cup.
    anims["Drink"]["bones"]["armR"] = {"rotate": rot((0, 62), (0.5, 70), (0.62, 56), (1.2, 62))}
    anims["Win"]["bones"]["straw"] = {"rotate": rot((0, -12), (0.34, 14), (0.68, -12), (0.8, -12))}
    dark = (0.72, 0.46, 0.86, 1)
    big = 1.16
    turned = {"eyes": {"attachment": show((0, art + "EyesMonstrous"))},
              "mouth": {"attachment": show((0, FACE + "MouthFangs"))},
              "horns": {"attachment": show((0, art + "Horns"))}}
    anims["Transition"] = {
        "bones": {
            "body": {"scale": scale((0, 1, 1), (0.3, 0.9, 1.1), (0.6, big * 1.06, big * 0.96), (0.9, big, big),
                                    ease="OutBack")},
            "horns": {"scale": scale((0, 0, 0), (0.25, 0, 0), (0.6, 1, 1), ease="OutBack")},
            "straw": {"rotate": rot((0, 0), (0.3, 25), (0.6, -20), (0.9, 0))},
            "mouth": {"scale": scale((0, 1, 1), (0.3, 0.65, 0.65), (0.6, 0.82, 0.82), (0.9, 0.75, 0.75))},
            "armL": {"rotate": rot((0, 0), (0.6, -150), (0.9, -135))},
            "armR": {"rotate": rot((0, 0), (0.6, 150), (0.9, 135))},
            "head": {"rotate": rot((0, 0), (0.35, -6), (0.5, 6), (0.65, -4), (0.9, 0))},
        },
        "slots": dict({"eyes": {"attachment": show((0, art + "EyesShut"), (0.3, art + "EyesMonstrous"))},
                       "mouth": {"attachment": show((0, FACE + "MouthSad"), (0.3, FACE + "MouthFangs"))},
                       "horns": {"attachment": show((0, art + "Horns"))}},
                      body={"color": tint((0, (1, 1, 1, 1)), (0.3, (1, 1, 1, 1)), (0.7, dark))},
                      armL={"color": tint((0, (1, 1, 1, 1)), (0.3, (1, 1, 1, 1)), (0.7, dark))},
                      armR={"color": tint((0, (1, 1, 1, 1)), (0.3, (1, 1, 1, 1)), (0.7, dark))}),
    }
    anims["Lose"] = {
        "bones": {
            "body": {"scale": scale((0, big, big), (0.25, big * 1.04, big * 0.97), (0.5, big, big),
                                    (0.75, big * 1.04, big * 0.97), (1.0, big, big))},
            "mouth": {"scale": scale((0, 0.75, 0.75), (0.5, 0.88, 0.85), (1.0, 0.75, 0.75))},
            "head": {"rotate": rot((0, 0), (0.12, -4), (0.25, 4), (0.37, -3), (0.5, 0), (1.0, 0))},
            "straw": {"rotate": rot((0, 0), (0.25, 12), (0.5, -10), (0.75, 8), (1.0, 0))},
            "armL": {"rotate": rot((0, -135), (0.5, -150), (1.0, -135))},
            "armR": {"rotate": rot((0, 135), (0.5, 150), (1.0, 135))},
        },
        "slots": dict(turned, body={"color": tint((0, dark))}, armL={"color": tint((0, dark))},
                      armR={"color": tint((0, dark))}),
    }
    c.write(anims)


def amanda():
    art = "Characters/Girl/"
    c = Customer("Amanda", art, FACE + "EyesOpen", FACE + "EyesShut", FACE + "EyesHappy", FACE + "EyesAngry")
    c.bones = [bone("root"), bone("body", "root"), bone("head", "body", y=2.8),
               bone("eyes", "head", y=0.87, sx=0.9, sy=0.9), bone("mouth", "head", y=0.34, sx=0.9, sy=0.9),
               bone("gloom", "head", y=2.5), bone("armL", "body", x=-0.55, y=2.55, rotation=-10),
               bone("armR", "body", x=0.55, y=2.55, rotation=10, sx=-1)]
    c.slots = [slot("body", "body", art + "Body"), slot("armL", "armL", art + "Arm"),
               slot("armR", "armR", art + "Arm"), slot("head", "head", art + "Head"),
               slot("eyes", "eyes", FACE + "EyesOpen"), slot("mouth", "mouth", FACE + "MouthSmile"),
               slot("gloom", "gloom")]
    anims = c.common()
    # Her cheer opens wide enough for the hands to show beside the bob.
    anims["Win"]["bones"]["armL"] = {"rotate": rot((0, -112), (0.34, -135), (0.68, -112), (0.8, -112))}
    anims["Win"]["bones"]["armR"] = {"rotate": rot((0, 112), (0.34, 135), (0.68, 112), (0.8, 112))}
    fuming = (1, 0.66, 0.6, 1)
    sulking = {"eyes": {"attachment": show((0, FACE + "EyesAngry"))},
               "mouth": {"attachment": show((0, FACE + "MouthSad"))},
               "gloom": {"attachment": show((0, FACE + "Gloom"))}}
    anims["Transition"] = {
        "bones": {
            "head": {"scale": scale((0, 1, 1), (0.3, 0.92, 1.08), (0.6, 1.12, 1.04), (0.9, 1.08, 1.06),
                                    ease="OutBack"),
                     "rotate": rot((0, 0), (0.3, -8), (0.5, 8), (0.7, -6), (0.9, 6))},
            "body": {"scale": scale((0, 1, 1), (0.3, 1.06, 0.92), (0.6, 0.98, 1.04), (0.9, 1, 1))},
            "root": {"translate": move((0, 0, 0), (0.3, 0, 0.25), (0.45, 0, 0), (0.9, 0, 0))},
            "gloom": {"scale": scale((0, 0, 0), (0.3, 0, 0), (0.7, 1, 1), ease="OutBack"),
                      "translate": move((0, 0, -0.4), (0.3, 0, -0.4), (0.7, 0, 0))},
            "armL": {"rotate": rot((0, 0), (0.6, 70), (0.9, 62))},
            "armR": {"rotate": rot((0, 0), (0.6, -70), (0.9, -62))},
        },
        "slots": dict({"eyes": {"attachment": show((0, FACE + "EyesShut"), (0.3, FACE + "EyesAngry"))},
                       "mouth": {"attachment": show((0, FACE + "MouthOpen"), (0.3, FACE + "MouthSad"))},
                       "gloom": {"attachment": show((0, FACE + "Gloom"))}},
                      head={"color": tint((0, (1, 1, 1, 1)), (0.3, (1, 1, 1, 1)), (0.8, fuming))}),
    }
    anims["Lose"] = {
        "bones": {
            "head": {"scale": scale((0, 1.08, 1.06), (0.6, 1.1, 1.08), (1.2, 1.08, 1.06)),
                     "rotate": rot((0, 6), (0.6, 10), (1.2, 6))},
            "body": {"scale": scale((0, 1, 1), (0.15, 1.04, 0.95), (0.3, 1, 1), (0.75, 1.04, 0.95), (0.9, 1, 1),
                                    (1.2, 1, 1))},
            "root": {"translate": move((0, 0, 0), (0.15, 0, 0.12), (0.3, 0, 0), (0.75, 0, 0.12), (0.9, 0, 0),
                                       (1.2, 0, 0))},
            "gloom": {"translate": move((0, 0, 0), (0.6, 0.12, 0.1), (1.2, 0, 0)),
                      "rotate": rot((0, -4), (0.6, 4), (1.2, -4))},
            "armL": {"rotate": rot((0, 62), (1.2, 62))},
            "armR": {"rotate": rot((0, -62), (1.2, -62))},
        },
        "slots": dict(sulking, head={"color": tint((0, fuming), (0.6, (1, 0.6, 0.55, 1)), (1.2, fuming))}),
    }
    c.write(anims)


def door():
    shade = (0.78, 0.8, 0.82, 1)
    opened = 0.17
    animations = {
        "Close_Idle": {"duration": 1.0, "bones": {"hinge": {"scale": scale((0, 1, 1))}}},
        "Knock": {
            "bones": {"hinge": {
                "rotate": rot((0, 0), (0.05, 0.7), (0.1, -0.5), (0.15, 0), (0.25, 0.7), (0.3, -0.5), (0.35, 0),
                              (0.6, 0), ease=None),
                "translate": move((0, 0, 0), (0.05, 0.04, 0), (0.1, -0.03, 0), (0.15, 0, 0), (0.25, 0.04, 0),
                                  (0.3, -0.03, 0), (0.35, 0, 0), (0.6, 0, 0), ease=None)}},
        },
        "Open": {
            "bones": {"hinge": {"scale": scale((0, 1, 1), (0.45, opened * 0.8, 1.0), (0.6, opened, 1),
                                               ease="InOutSine")}},
            "slots": {"leaf": {"color": tint((0, (1, 1, 1, 1)), (0.45, shade))}},
        },
        "Open_Idle": {
            "bones": {"hinge": {"scale": scale((0, opened, 1), (1.0, opened * 1.08, 1), (2.0, opened, 1))}},
            "slots": {"leaf": {"color": tint((0, shade))}},
        },
        "Close": {
            "bones": {"hinge": {"scale": scale((0, opened, 1), (0.32, 1.0, 1), (0.4, 0.96, 1), (0.5, 1, 1),
                                               ease="InQuad")}},
            "slots": {"leaf": {"color": tint((0, shade), (0.32, (1, 1, 1, 1)))}},
        },
    }
    data = {"name": "Door", "bones": [bone("root"), bone("hinge", "root", x=-1.895833, y=0.5)],
            "slots": [slot("leaf", "hinge", "Door/Leaf")], "animations": animations}
    (OUT / "Door.json").write_text(json.dumps(data, indent=1) + "\n")


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    banana_cat()
    grimace_shake()
    amanda()
    door()
