<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutBox</name>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
</context>
<context>
    <name>AlertEngine</name>
    <message>
        <source>Executing File- </source>
        <translation>Datei wird ausgeführt- </translation>
    </message>
    <message>
        <source>Battery Low</source>
        <translation>Akku schwach</translation>
    </message>
    <message>
        <source>Invalid File address to execute !</source>
        <translation>Ungültige Dateiadresse zum Ausführen!</translation>
    </message>
</context>
<context>
    <name>AlertWindow</name>
    <message>
        <source>Alert</source>
        <translation>Erinnerung</translation>
    </message>
    <message>
        <source>Alert scroll bar</source>
        <translation>Bildlaufleiste der Erinnerung</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Delay minutes</source>
        <translation>Minuten Aufschub</translation>
    </message>
    <message>
        <source>&amp;Delay by</source>
        <translation>&amp;Aufschieben um</translation>
    </message>
    <message>
        <source>mins</source>
        <translation>Min.</translation>
    </message>
</context>
<context>
    <name>BellnoteError</name>
    <message>
        <source>Invalid procedure call or argument</source>
        <translation>Ungültiger Prozeduraufruf oder ungültiges Argument</translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation>Typen unverträglich</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Error %1: %2</source>
        <translation>Fehler %1: %2</translation>
    </message>
</context>
<context>
    <name>DesktopLauncher</name>
    <message>
        <source>No application is available to open this file</source>
        <translation>Keine Anwendung zum Öffnen dieser Datei verfügbar</translation>
    </message>
</context>
<context>
    <name>EntryForm</name>
    <message>
        <source>Task cannot be empty</source>
        <translation>Die Aufgabe darf nicht leer sein</translation>
    </message>
    <message>
        <source>Task cannot contain control characters</source>
        <translation>Die Aufgabe darf keine Steuerzeichen enthalten</translation>
    </message>
    <message>
        <source>New Bellnote</source>
        <translation>Neue Erinnerung</translation>
    </message>
    <message>
        <source>Type of Task :</source>
        <translation>Art der Aufgabe :</translation>
    </message>
    <message>
        <source>Type of Task</source>
        <translation>Art der Aufgabe</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Task :</source>
        <translation>Aufgabe :</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>Aufgabe</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>Dateipfad:</translation>
    </message>
    <message>
        <source>File Path</source>
        <translation>Dateipfad</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>&amp;Durchsuchen</translation>
    </message>
    <message>
        <source>Time at which to bellnote</source>
        <translation>Uhrzeit der Erinnerung</translation>
    </message>
    <message>
        <source>Hrs</source>
        <translation>Std.</translation>
    </message>
    <message>
        <source>Mins</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Sec</source>
        <translation>Sek.</translation>
    </message>
    <message>
        <source>Current Time</source>
        <translation>Aktuelle Zeit</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Uhr</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Akku</translation>
    </message>
    <message>
        <source>Date of Bellnote</source>
        <translation>Datum der Erinnerung</translation>
    </message>
    <message>
        <source>Type of Bellnote</source>
        <translation>Art der Erinnerung</translation>
    </message>
    <message>
        <source>&amp;Save Bellnote</source>
        <translation>Erinnerung &amp;speichern</translation>
    </message>
    <message>
        <source>&amp;Return to Bellnote</source>
        <translation>&amp;Zurück zu Bellnote</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>Einmal</translation>
    </message>
    <message>
        <source>Once every Day</source>
        <translation>Jeden Tag</translation>
    </message>
    <message>
        <source>Once every Week</source>
        <translation>Jede Woche</translation>
    </message>
    <message>
        <source>Once every  Fortnight</source>
        <translation>Alle 15 Tage</translation>
    </message>
    <message>
        <source>Once every  Month</source>
        <translation>Jeden Monat</translation>
    </message>
    <message>
        <source>Once every Year</source>
        <translation>Jedes Jahr</translation>
    </message>
    <message>
        <source>Display Message</source>
        <translation>Nachricht anzeigen</translation>
    </message>
    <message>
        <source>Run a program / Open File</source>
        <translation>Programm starten / Datei öffnen</translation>
    </message>
    <message>
        <source>Task contains characters that the schedule file cannot hold</source>
        <translation>Die Aufgabe enthält Zeichen, die die Terminliste nicht aufnehmen kann</translation>
    </message>
</context>
<context>
    <name>FileDialogs</name>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>This Software is being run for the first time on this machine hence, Kindly configure the settings of Bellnote</source>
        <translation>Diese Software läuft zum ersten Mal auf diesem Rechner. Bitte richten Sie Bellnote ein</translation>
    </message>
</context>
<context>
    <name>NoTrayNotice</name>
    <message>
        <source>No notification area was found. Bellnote keeps running and shows its alerts; its icon appears when a notification area starts (on GNOME: the AppIndicator extension). Starting Bellnote again, from the application menu or a terminal, opens its choices. To end it, run: Bellnote --quit</source>
        <translation>Es wurde kein Infobereich gefunden. Bellnote läuft weiter und zeigt seine Erinnerungen; sein Symbol erscheint, sobald ein Infobereich startet (unter GNOME: die Erweiterung AppIndicator). Ein erneuter Start von Bellnote, aus dem Anwendungsmenü oder einem Terminal, öffnet seine Auswahl. Zum Beenden ausführen: Bellnote --quit</translation>
    </message>
</context>
<context>
    <name>ScheduleConversion</name>
    <message numerus="yes">
        <source>This schedule was written on another computer. Convert its %n entries for this computer?</source>
        <translation>
            <numerusform>Diese Erinnerungsliste wurde auf einem anderen Computer geschrieben. Ihre %n Erinnerung für diesen Computer umwandeln?</numerusform>
            <numerusform>Diese Erinnerungsliste wurde auf einem anderen Computer geschrieben. Ihre %n Erinnerungen für diesen Computer umwandeln?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ScheduleStore</name>
    <message>
        <source>Corrupt Installation, Uninstall Bellnote and Reinstall the same !</source>
        <translation>Beschädigte Installation. Bitte Bellnote deinstallieren und neu installieren!</translation>
    </message>
    <message>
        <source>Bellnote updated</source>
        <translation>Bellnote aktualisiert</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Unable to open registry key %1 for reading.</source>
        <translation>Registrierungsschlüssel %1 kann nicht zum Lesen geöffnet werden.</translation>
    </message>
    <message>
        <source>Unable to save registry key %1 in %2.</source>
        <translation>Registrierungsschlüssel %1 kann nicht in %2 gespeichert werden.</translation>
    </message>
    <message>
        <source>Unable to remove registry value %1.</source>
        <translation>Registrierungswert %1 kann nicht entfernt werden.</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Bellnote - Settings</source>
        <translation>Bellnote - Einstellungen</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>&amp;Enable sound alarm</source>
        <translation>&amp;Ton bei Erinnerung</translation>
    </message>
    <message>
        <source>&amp;Close this window</source>
        <translation>Fenster &amp;schließen</translation>
    </message>
    <message>
        <source>&amp;Select Sound</source>
        <translation>Ton &amp;wählen</translation>
    </message>
    <message>
        <source>Battery alarm threshold (%)</source>
        <translation>Schwelle für Akkualarm (%)</translation>
    </message>
    <message>
        <source>Enable &amp;Battery Alarm</source>
        <translation>&amp;Akkualarm ein</translation>
    </message>
    <message>
        <source>Start at Windows startup</source>
        <translation>Mit Windows starten</translation>
    </message>
    <message>
        <source>Not all settings could be saved. Close this window again to try once more; it then closes even if saving fails.</source>
        <translation>Nicht alle Einstellungen konnten gespeichert werden. Schließen Sie dieses Fenster erneut, um es noch einmal zu versuchen; es schließt sich dann auch, wenn das Speichern fehlschlägt.</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Bellnote is already running.</source>
        <translation>Bellnote läuft bereits.</translation>
    </message>
</context>
<context>
    <name>StatusCells</name>
    <message>
        <source>Sr.No.|Date/Time                             |Message                                                                              </source>
        <translation>Nr.|Datum/Uhrzeit                             |Nachricht                                                                              </translation>
    </message>
    <message>
        <source>Damaged line</source>
        <translation>Beschädigte Zeile</translation>
    </message>
</context>
<context>
    <name>StatusList</name>
    <message>
        <source>Display Bellnote Status</source>
        <translation>Übersicht der Erinnerungen</translation>
    </message>
    <message>
        <source>Bellnote entries</source>
        <translation>Erinnerungen</translation>
    </message>
    <message>
        <source>&amp;Return to Bellnote</source>
        <translation>&amp;Zurück zu Bellnote</translation>
    </message>
    <message>
        <source>&amp;Delete Bellnote</source>
        <translation>Erinnerung &amp;löschen</translation>
    </message>
    <message>
        <source>Delete Bellnote with message <byte value="xd"/>
</source>
        <translation>Erinnerung löschen mit der Nachricht <byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <source>Bellnote is ON</source>
        <translation>Bellnote ist aktiv</translation>
    </message>
    <message>
        <source>If you close Bellnote Now, It will not be able to alert you for this current session !</source>
        <translation>Wenn Sie Bellnote jetzt beenden, kann es Sie in dieser Sitzung nicht mehr erinnern!</translation>
    </message>
    <message>
        <source>Press Ok button to continue with Bellnote </source>
        <translation>Mit OK läuft Bellnote weiter </translation>
    </message>
    <message>
        <source>Press Cancel to Close Bellnote</source>
        <translation>Mit Abbrechen wird Bellnote beendet</translation>
    </message>
    <message>
        <source>A&amp;bout Bellnote</source>
        <translation>Ü&amp;ber Bellnote</translation>
    </message>
    <message>
        <source>&amp;Add New Bellnote</source>
        <translation>&amp;Neue Erinnerung</translation>
    </message>
    <message>
        <source>&amp;Display Status</source>
        <translation>&amp;Übersicht anzeigen</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Close Bellnote</source>
        <translation>Bellnote &amp;beenden</translation>
    </message>
</context>
<context>
    <name>WindowsError</name>
    <message>
        <source>The system cannot find the file specified.</source>
        <translation>Das System kann die angegebene Datei nicht finden.</translation>
    </message>
    <message>
        <source>The system cannot find the path specified.</source>
        <translation>Das System kann den angegebenen Pfad nicht finden.</translation>
    </message>
    <message>
        <source>Access is denied.</source>
        <translation>Zugriff verweigert.</translation>
    </message>
    <message>
        <source>The media is write protected.</source>
        <translation>Der Datenträger ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>The device is not ready.</source>
        <translation>Das Gerät ist nicht bereit.</translation>
    </message>
    <message>
        <source>The process cannot access the file because it is being used by another process.</source>
        <translation>Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird.</translation>
    </message>
    <message>
        <source>The process cannot access the file because another process has locked a portion of the file.</source>
        <translation>Der Prozess kann nicht auf die Datei zugreifen, da ein anderer Prozess einen Teil der Datei gesperrt hat.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Der Datenträger ist voll.</translation>
    </message>
    <message>
        <source>There is not enough space on the disk.</source>
        <translation>Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden.</translation>
    </message>
    <message>
        <source>The filename or extension is too long.</source>
        <translation>Der Dateiname oder die Erweiterung ist zu lang.</translation>
    </message>
    <message>
        <source>The requested operation cannot be performed on a file with a user-mapped section open.</source>
        <translation>Der angeforderte Vorgang kann nicht an einer Datei ausgeführt werden, in der ein vom Benutzer zugeordneter Abschnitt geöffnet ist.</translation>
    </message>
    <message>
        <source>Unknown error %1</source>
        <translation>Unbekannter Fehler %1</translation>
    </message>
</context>
</TS>
