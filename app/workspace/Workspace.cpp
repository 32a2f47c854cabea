// The print workspace: its pages and dialogs join this library as they are built.
