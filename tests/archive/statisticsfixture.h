#pragma once

class DataFolder;
struct Globali;

// Prepares the data folder with the small order archive the statistics tests rank, and
// sets the state's enterprise D1, agent A01 and season PE27. Orders of season PE27 (period
// 2027) unless said otherwise:
//   000001 C1 sent        A1 10 × 5.00, A2 3 × 20.00 (colour 000012), and a line whose
//                         customer differs from its header (not joined, not counted)
//   000002 C2 sent        A1 4 × 6.00, A1 1 × 5.00
//   000003 C1 suspended   A2 7 × 20.00 (colour 000012)
//   000004 C3 to send     A3 "12abc" × 1.00 (Val reads 12)
//   000005 C2 sent        season AI26: A1 100 × 5.00
//   000006 C2 sent        dated 2026, before the period: A1 50 × 5.00
//   000007…000012 C4…C9 sent in June, A3 1 × 1.00 each
// Master data names C1 "Alfa Moda", C2 "Beta Boutique", A1 "Giacca", A2 "Cappotto".
void writeStatisticsFixture(const DataFolder &folder, Globali &state);
