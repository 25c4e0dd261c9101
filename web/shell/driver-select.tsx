"use client";

// A driver box: no driver, a chosen driver the list does not hold, then the drivers.

import type { ControlProps } from "./form-kit";

export interface DriverChoice {
  id: string;
  name: string;
}

export interface DriverSelectProps {
  control: ControlProps;
  value: string;
  onChange: (id: string) => void;
  drivers: readonly DriverChoice[];
  /** The entry for no driver ("Nobody yet"). */
  none: string;
  /** The name of the entry for a chosen driver who is not in the list. */
  extraName: (id: string) => string;
}

export function DriverSelect({ control, value, onChange, drivers, none, extraName }: DriverSelectProps) {
  const extra = value !== "" && !drivers.some((driver) => driver.id === value);
  return (
    <select {...control} value={value} onChange={(event) => onChange(event.target.value)}>
      <option value="">{none}</option>
      {extra ? <option value={value}>{extraName(value)}</option> : null}
      {drivers.map((driver) => (
        <option key={driver.id} value={driver.id}>
          {driver.name}
        </option>
      ))}
    </select>
  );
}
