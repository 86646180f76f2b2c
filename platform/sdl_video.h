#pragma once
// Internal to the platform layer: the SDL video subsystem, started on first use.
bool platformVideoReady();
