// Keeps the game library non-empty while its subsystems are being filled in.
namespace zindrel {
int gameBuildMarker = 0;
}
