#pragma once

void RegisterPlayerComponents();
