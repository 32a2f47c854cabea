// The set-up and maintenance pages join this library as they are built.
