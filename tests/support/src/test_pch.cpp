// The object that makes the test programs' shared precompiled header.
