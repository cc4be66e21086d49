// Registration of the views layer's stored types with the stream registry, from one table.
#pragma once

// Registers every stored type of framework/views; true when the registry accepted them all.
bool RegisterViews();
