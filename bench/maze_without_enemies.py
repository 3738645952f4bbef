#!/usr/bin/env python3
"""Writes a copy of the game's data in which the maze has no spiders and no zombies.

usage: maze_without_enemies.py DATA_DIR OUT_DIR
DATA_DIR holds scenes/ and config/ as the game reads them; OUT_DIR gets the same, with the maze's
"Spiders" and "Zombies" groups left out. Start the game on it with NIGHTMAZE_DATA=OUT_DIR.
"""
import json
import os
import shutil
import sys

ENEMY_GROUPS = {'Spiders', 'Zombies'}


def main():
    data, out = sys.argv[1:3]
    for folder in ('scenes', 'config'):
        shutil.copytree(os.path.join(data, folder), os.path.join(out, folder), dirs_exist_ok=True)
    maze_file = os.path.join(out, 'scenes', '1_maze.json')
    maze = json.load(open(maze_file))
    kept = [o for o in maze['objects'] if o.get('name') not in ENEMY_GROUPS]
    if len(kept) != len(maze['objects']) - len(ENEMY_GROUPS):
        sys.exit('maze_without_enemies.py: the maze has no %s groups' % ' and '.join(ENEMY_GROUPS))
    maze['objects'] = kept
    json.dump(maze, open(maze_file, 'w'), indent=1)


if __name__ == '__main__':
    main()
