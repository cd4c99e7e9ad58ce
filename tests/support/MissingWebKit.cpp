// Built as a library named like WebKitGTK's but holding none of its symbols. Found first through
// LD_LIBRARY_PATH, it makes the engine module fail to load, as on a machine without WebKitGTK.
