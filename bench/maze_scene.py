#!/usr/bin/env python3
"""Writes the maze as a scene render_bench loads without the game's scripts.

usage: maze_scene.py SCENE_JSON BOX_FILE OUT_JSON [--boxes-only | --first-run]
BOX_FILE is the peer's box list of the same scene written without --mirror-z ("cx cy cz hx hy
hz" per line: the ground, then the walls). The scene keeps its environment, light, meshes and
interface (parts included); components of the game's own types are left out, and the walls the
maze builder would raise are written as static boxes in its wall template's look.
Without the game's scripts the interface would stay as the scene file leaves it: the "how to
play" panel open over the whole screen and the low-health warning on. A player sees neither
while playing (the controller closes the start panel once it has been read, and the health
script hides the warning until health runs low), so those objects (and the turn slider the
default controls shrink away) are written as the game shows them at the spawn once the start
panel is closed. With --first-run they keep the scene file's state instead.
With --boxes-only the scene holds just what the peer draws: every box of BOX_FILE, the ground
too, in the wall template's look, under the scene's environment and sun.
"""
import json
import os
import sys

ENGINE_TYPES = {
    'AudioSource', 'BoxCollider', 'SphereCollider', 'CapsuleCollider', 'MeshCollider',
    'Rigidbody', 'MeshRenderer', 'Camera', 'Light', 'CreatureRenderer', 'CreatureAnimator',
    'Button', 'Canvas', 'Image', 'Panel', 'Text', 'Slider', 'Joystick',
}

# What the game's scripts change at the start of play, by object name: with the default
# controls the turn slider is shrunk to nothing, the turn buttons standing in for it.
IN_PLAY = {'StartPanel': {'active': False}, 'LowHealthAlert': {'active': False},
           'TurnSlider': {'scale': [0, 0, 0]}}


def engine_only(objects, folder, in_play, found):
    kept = []
    for o in objects:
        if 'include' in o:  # a part: its objects in its place
            part = json.load(open(os.path.join(folder, o['include'])))
            kept += engine_only(part['objects'], folder, in_play, found)
            continue
        o = dict(o)
        if o['name'] in in_play:
            o.update(in_play[o['name']])
            found.add(o['name'])
        # Button presses call the game's scripts: the buttons are kept without them.
        o['components'] = [{k: v for k, v in c.items() if not k.startswith('on')}
                           for c in o.get('components', []) if c.get('type') in ENGINE_TYPES]
        o['children'] = engine_only(o.get('children', []), folder, in_play, found)
        kept.append(o)
    return kept


def main():
    scene_file, box_file, out = sys.argv[1:4]
    boxes_only = '--boxes-only' in sys.argv[4:]
    in_play = {} if '--first-run' in sys.argv[4:] else IN_PLAY
    scene = json.load(open(scene_file))
    wall = next(t for t in scene['templates'] if t['name'] == 'WallBlock')
    look = next(c for c in wall['components'] if c['type'] == 'MeshRenderer')
    boxes = [list(map(float, line.split())) for line in open(box_file) if line.strip()]
    if boxes_only:
        objects = [dict(o, children=[]) for o in scene['objects']
                   if any(c.get('type') == 'Light' for c in o.get('components', []))]
        for o in objects:
            o['components'] = [c for c in o['components'] if c['type'] == 'Light']
    else:
        found = set()
        objects = engine_only(scene['objects'], os.path.dirname(scene_file), in_play, found)
        # A renamed object would quietly bring back the first-run screen.
        if found != set(in_play):
            sys.exit('maze_scene.py: no object named %s' % ', '.join(sorted(set(in_play) - found)))
        boxes = boxes[1:]  # the scene has its ground
    for i, (cx, cy, cz, hx, hy, hz) in enumerate(boxes):
        objects.append({'name': 'Wall%d' % i, 'position': [cx, cy, cz],
                        'scale': [2 * hx, 2 * hy, 2 * hz], 'components': [dict(look)]})
    json.dump({'name': scene['name'], 'environment': scene['environment'],
               'objects': objects}, open(out, 'w'))


if __name__ == '__main__':
    main()
