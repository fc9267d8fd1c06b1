/*
 * Entry point that registers the service components with the component registry.
 */
#pragma once

void RegisterServiceComponents();
