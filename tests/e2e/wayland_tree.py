"""The windows of one process in sway's tree (swaymsg -t get_tree on standard input), one a line,
from the bottom of the stack to its top: tiled windows first, then floating ones in the order in
which sway stacks them.

    TITLE|APP_ID|X|Y|WIDTH|HEIGHT|FOCUSED

X, Y, WIDTH and HEIGHT are the window's content on the output, without the compositor's frame;
FOCUSED is "focused" for the window with the keyboard focus, "-" otherwise.
"""

import json
import sys


def windows(node, tiled, floating):
    if node.get("pid") is not None and node.get("type") in ("con", "floating_con"):
        (floating if node["type"] == "floating_con" else tiled).append(node)
    for child in node.get("nodes", []):
        windows(child, tiled, floating)
    for child in node.get("floating_nodes", []):
        windows(child, tiled, floating)


def main():
    pid = int(sys.argv[1])
    tiled, floating = [], []
    windows(json.load(sys.stdin), tiled, floating)
    for node in tiled + floating:
        if node["pid"] != pid:
            continue
        rect, content = node["rect"], node["window_rect"]
        print("|".join(str(value) for value in (
            node.get("name") or "", node.get("app_id") or "",
            rect["x"] + content["x"], rect["y"] + content["y"],
            content["width"], content["height"],
            "focused" if node.get("focused") else "-")))


main()
