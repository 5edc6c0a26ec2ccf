#pragma once
// The string table: every user-visible text, looked up by its resource id.

// The text of string `id`, or "" when the table has none.
const char* LoadStringText(int id);
// Non-zero when the table holds string `id`.
int HasStringText(int id);
