// Keeps the resource library non-empty; the files themselves are compiled in by Qt.
namespace grindolet_resources_anchor {
int anchor = 0;
}
