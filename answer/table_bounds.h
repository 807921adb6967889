#pragma once
// The bounds of the answer tables, written once: the editor's cell and
// geometry tables and the grading tables (grading/tables.h) use them.
constexpr int kCellRecords = 51; // records 0..50; at most 50 cells in use
constexpr int kMaxCells = 50;
constexpr int kBoxesPerPage = 31; // boxes 0..30
constexpr int kPages = 11;        // cell and geometry tables: pages 0..10
constexpr int kPageWindows = 7;   // page windows 0..6
constexpr int kFractions = 16;    // fractions 0..15
constexpr int kRootSlots = 6;     // root slots 0..5
