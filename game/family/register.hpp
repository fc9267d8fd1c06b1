/*
 * Declares the call that registers the family components with the component registry.
 */
#pragma once

void RegisterFamilyComponents();
