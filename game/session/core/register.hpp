/*
 * Entry point that registers the session core components by name.
 */
#pragma once

void RegisterSessionCoreComponents();
