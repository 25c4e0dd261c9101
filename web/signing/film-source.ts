"use client";

// A training film's stream, fetched into an object address: the page's policy lets
// players use its own files and blob: addresses only, not the server's address.
// A fetch that fails reads as the player's failure of the same kind would.

import { useEffect, useState } from "react";
import { apiResponse } from "@/core/api-client";
import { objectAddress, releaseObjectAddress } from "@/shell/object-address";

export type FilmFailure = "network" | "other";

export interface FilmSource {
  address: string | null;
  failure: FilmFailure | null;
}

/** The kind of a player's error: the network (MEDIA_ERR_NETWORK), or anything else. */
export function playerFailure(video: HTMLVideoElement): FilmFailure {
  return video.error?.code === 2 ? "network" : "other";
}

export function useFilmSource(streamPath: string | null): FilmSource {
  const [source, setSource] = useState<FilmSource>({ address: null, failure: null });
  useEffect(() => {
    setSource({ address: null, failure: null });
    if (!streamPath) return;
    let gone = false;
    let address: string | null = null;
    apiResponse(streamPath)
      .then((answer) => answer.blob())
      .then((blob) => {
        if (gone) return;
        address = objectAddress(blob);
        setSource({ address, failure: null });
      })
      .catch((error: unknown) => {
        if (!gone) setSource({ address: null, failure: error instanceof TypeError ? "network" : "other" });
      });
    return () => {
      gone = true;
      if (address) releaseObjectAddress(address);
    };
  }, [streamPath]);
  return source;
}
