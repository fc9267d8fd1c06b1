/*
 * Declares the one call that registers the session's core components.
 */
#pragma once

void RegisterSessionCoreComponents();
