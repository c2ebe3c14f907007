#!/usr/bin/env python3
"""Checks a screen's layout from the driver's `tree` output (one JSON object a line on stdin).

  layout.py ad-clear LABEL...      each tree, in order, is the screen LABEL names: the icon ad is
                                   shown and covers nothing of the screen: no control a finger can
                                   work, and no panel, picture or text except the backgrounds it
                                   lies wholly inside (a LABEL starting with ! names a screen where
                                   the ad is hidden, - one where it does not matter); and every
                                   control a finger can work lies wholly on the screen
  layout.py inside W H TOP PREFIX... every shown object whose name starts with a PREFIX lies
                                   wholly on the W x H screen and below its top TOP units (the
                                   status header's band), in every tree

Rectangles are the driver's reference units, x right and y down from the top-left. Prints one
line per fault and exits 1 when there is any.
"""
import json
import sys

AD_ROOTS = ("AdView_Icon Ad", "AdView_Banner Ad")


def shown(tree):
    """(path, node) of every object drawn on screen: active with all of its parents, its canvases
    drawn."""
    def walk(node, path):
        if not node.get("active", False) or node.get("drawn") is False:
            return
        path = path + "/" + node["name"]
        yield path, node
        for child in node.get("children", []):
            yield from walk(child, path)
    for scene in tree["scenes"]:
        for root in scene["roots"]:
            yield from walk(root, scene["scene"] or "(runtime)")


def area(r):
    return r is not None and r["w"] > 0 and r["h"] > 0


def overlaps(a, b):
    return (min(a["x"] + a["w"], b["x"] + b["w"]) - max(a["x"], b["x"]) > 0.5 and
            min(a["y"] + a["h"], b["y"] + b["h"]) - max(a["y"], b["y"]) > 0.5)


def contains(outer, inner):
    return (outer["x"] <= inner["x"] + 0.5 and outer["y"] <= inner["y"] + 0.5 and
            outer["x"] + outer["w"] >= inner["x"] + inner["w"] - 0.5 and
            outer["y"] + outer["h"] >= inner["y"] + inner["h"] - 0.5)


def text(r):
    return "({x:g}, {y:g}, {w:g} x {h:g})".format(**r)


def ad_clear(label, tree):
    faults = []
    objects = list(shown(tree))
    icons = [n for p, n in objects if n["name"] == "AdIcon" and p.split("/")[1] in AD_ROOTS]
    shown_ad = bool(icons) and area(icons[0].get("rect"))
    if label.startswith("!"):
        return [f"{label[1:]}: the icon ad shows"] if shown_ad else []
    if not shown_ad:
        return [f"{label}: the icon ad is not shown"]
    ad = icons[0]["rect"]
    for path, node in objects:
        if path.split("/")[1] in AD_ROOTS:
            continue
        r = node.get("rect")
        if not area(r) or not overlaps(r, ad):
            continue
        if node.get("interactable"):
            faults.append(f"{label}: the ad {text(ad)} covers the control {path} {text(r)}")
        elif ("sprite" in node or node.get("text")) and not contains(r, ad):
            what = "text" if node.get("text") else node["sprite"]
            faults.append(f"{label}: the ad {text(ad)} covers part of {path} [{what}] {text(r)}")
    return faults


def controls_on_screen(label, tree):
    objects = list(shown(tree))
    screen = max((n["rect"] for p, n in objects if n.get("drawn") and area(n.get("rect"))),
                 key=lambda r: r["w"] * r["h"])
    return [f"{label}: the control {p} {text(n['rect'])} is not wholly on the screen {text(screen)}"
            for p, n in objects
            if n.get("interactable") and area(n.get("rect")) and not contains(screen, n["rect"])
            and "/Content_" not in p]  # a scroll view's content scrolls past its window


def inside(width, height, top, prefixes, index, tree):
    faults = []
    found = 0
    for path, node in shown(tree):
        if not node["name"].startswith(tuple(prefixes)):
            continue
        r = node.get("rect")
        if not area(r):
            continue
        found += 1
        if r["x"] < -0.5 or r["y"] < top - 0.5 or r["x"] + r["w"] > width + 0.5 or \
                r["y"] + r["h"] > height + 0.5:
            faults.append(f"tree {index}: {path} {text(r)} is not wholly on the screen below {top:g}")
    if not found:
        faults.append(f"tree {index}: no shown object named {' or '.join(prefixes)}*")
    return faults


def main(argv):
    trees = [json.loads(l) for l in sys.stdin if l.startswith('{"scenes"')]
    faults = []
    if len(argv) >= 3 and argv[1] == "ad-clear":
        labels = argv[2:]
        if len(trees) != len(labels):
            faults.append(f"{len(trees)} trees for the {len(labels)} screens {' '.join(labels)}")
        for label, tree in zip(labels, trees):
            if label != "-":
                faults += ad_clear(label, tree)
            faults += controls_on_screen(label, tree)
    elif len(argv) >= 6 and argv[1] == "inside":
        width, height, top = float(argv[2]), float(argv[3]), float(argv[4])
        if not trees:
            faults.append("no tree printed")
        for i, tree in enumerate(trees, 1):
            faults += inside(width, height, top, argv[5:], i, tree)
    else:
        sys.stderr.write(__doc__)
        return 2
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
