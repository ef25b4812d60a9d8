#pragma once
// The level tools' command lines (the game's own options are app/CommandLine.h):
//
//   brickwork board (--level N | --level-file FILE) [--screen WxH] [--dpi N] [--ortho H] [--data-dir D]
//     one JSON object: the level's numbers, the board geometry and every block built.
//   brickwork sim (--level N | --level-file FILE) [--runs K] [--seed S] [--max-seconds T] [--data-dir D]
//     plays the level with the autoplay bot from a fresh store, one JSON line per run.
//
// Errors (a level file that cannot be played, bad options) are one line on stderr; exit 1.
// What the tools do is LevelCommands' (game/level/LevelCommands.h).

namespace bw {

// argv holds the arguments after the subcommand (argv[0] is not a program name).
int RunBoardCommand(int argc, char** argv);
int RunSimCommand(int argc, char** argv);

}  // namespace bw
