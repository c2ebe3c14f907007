// Placeholder translation unit so the engine library links before its first module lands.
