// The program's fixed settings: its title, version, help document and the maker's web address.
#pragma once

inline constexpr const char* ApplicationTitleText = "Velkor - nastavení modulu";
inline constexpr const char* ProgramVersion = "1.08";
inline constexpr const char* HelpFileName = "W_Velkor_Napoveda.pdf";
inline constexpr const char* MakerWebAddress = "https://www.example.com/velkor";
