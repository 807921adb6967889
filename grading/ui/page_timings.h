#pragma once
// The problem page's times in milliseconds. The program keeps these values;
// window tests pass shorter ones so that they do not wait real seconds.
struct PageTimings
{
    int firstLoadMs = 1000;  // Timer1: from the page's load to its first fill
    int startCheckMs = 2000; // Timer2: from the main window's load to the all-correct check
};
