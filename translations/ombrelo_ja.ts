<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Message</name>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a number from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds characters that code page 932 cannot store; the die list is kept in that code page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No folder for the settings: neither XDG_CONFIG_HOME nor HOME names an absolute folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough memory for the DXF drawing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough memory for a hole grid of %1 points.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The pitch is zero: the hole grid cannot be laid out (division by zero).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many dies: %1 are listed, at most 255 can be told apart.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hole grid cannot be laid out: its columns (width / pitch = %1) are not a number in the 32-bit range.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hole grid cannot be laid out: its rows (height / row pitch = %1) are not a number in the 32-bit range.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture has no width: the hole grid cannot be scaled to it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hole grid is too large: %1 rows of %2 points make %3 points, at most %4 are allowed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture&apos;s brightness is out of range: %1 (%2 to %3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture&apos;s contrast is out of range: %1 (%2 to %3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture&apos;s gamma is out of range: %1 (%2 to %3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tone by hole area needs the size of every die: die %1 names no known shape and size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tone by hole area needs the size of every die: die %1 (%2) names no known shape and size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough memory for the punch data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The nearest punch order lost a hit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough memory for the nearest punch order.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough memory for the sheet report.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The conversion from %1 to %2 is not available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be written in code page 932</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a folder, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the section name &quot;%1&quot; cannot hold a line break</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the section name &quot;%1&quot; cannot hold &quot;=&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the key &quot;%1&quot; cannot hold a line break</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the key &quot;%1&quot; cannot hold &quot;=&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the value &quot;%1&quot; cannot hold a line break</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file name was given to write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is already complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not enough free space: the file needs about %1 MB, %2 MB are free</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
