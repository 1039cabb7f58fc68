// Artwork resources are attached to this library.
